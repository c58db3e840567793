// The component reference (`vesk doc`, docs/components.md): current, complete,
// and carrying what scene authors look up in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/component_reference.h"
#include "platform/core/json.h"
#include "platform/core/type_info.h"
#include "support/file_text.h"

namespace {

namespace fs = std::filesystem;

using vesk::test::Slurp;

// Every component "type" named anywhere in a scene or template file.
void CollectTypes(const vesk::Value& v, std::set<std::string>& out) {
  // Walks the whole JSON tree by recursion: an array hands on its elements, an object is searched
  // for component lists and then hands on its members, and a string, number, boolean or null ends
  // the branch.
  if (v.isArray()) {
    for (const vesk::Value& e : v.asArray()) CollectTypes(e, out);
  } else if (v.isObject()) {
    // The two lists name a component under different keys: an entry of "components" has "type", an
    // entry of "overrides" has "component". So {"path": ".", "component": "Rigidbody", "mass": 5}
    // in an "overrides" list adds "Rigidbody", though the scene itself never lists that component.
    for (const auto& [list, key] : {std::pair{"components", "type"}, std::pair{"overrides", "component"}}) {
      const vesk::Value* entries = v.Find(list);
      if (!entries || !entries->isArray()) continue;
      for (const vesk::Value& e : entries->asArray()) {
        const vesk::Value* type = e.isObject() ? e.Find(key) : nullptr;
        if (type && type->isString()) out.insert(type->asString());
      }
    }
    // Members are walked whatever their key, so components of nested children are reached too. The
    // two lists read above are walked again; the set absorbs a type met twice.
    for (const auto& [key, member] : v.asObject()) CollectTypes(member, out);
  }
}

TEST(ComponentReference, DocsFileIsTheCurrentOutput) {
  const std::string docs = Slurp(fs::path(VESK_SOURCE_DIR) / "docs/components.md");
  // The texts are compared inside EXPECT_TRUE so that a mismatch prints the message below and not
  // both documents in full.
  EXPECT_TRUE(docs == vesk::ComponentReference())
      << "docs/components.md is out of date: run `build/vesk doc > docs/components.md`";
}

TEST(ComponentReference, EveryComponentSaysWhatItIsFor) {
  for (const auto& [name, type] : vesk::TypeRegistry::All())
    EXPECT_FALSE(type->purpose.empty()) << name << " has no purpose";
}

TEST(ComponentReference, EveryComponentTheShippedFilesUseIsInIt) {
  const std::string reference = vesk::ComponentReference();
  std::set<std::string> used;
  for (const char* folder : {"assets/scenes", "assets/prefabs"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VESK_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".json") continue;
      vesk::Value file;
      std::string error;
      // A file that does not parse ends the test here, with its path and the parser's error, since
      // its types could not be collected.
      ASSERT_TRUE(vesk::ParseJson(Slurp(entry.path()), file, error)) << entry.path() << ": " << error;
      CollectTypes(file, used);
    }
  }
  // Guards the loop below, which would pass without checking anything if the folders held no
  // scenes or CollectTypes stopped finding types.
  ASSERT_GT(used.size(), 20u);
  // The heading is matched with its line breaks on both sides, so a type whose name only begins a
  // longer heading is still reported.
  for (const std::string& type : used)
    EXPECT_NE(reference.find("\n## " + type + "\n"), std::string::npos) << type;
}

// The tuning fields whose meaning comes with a unit carry it.
TEST(ComponentReference, FieldsWithAUnitCarryIt) {
  struct Case {
    const char* type;
    const char* field;
    const char* unit;
  };
  // Units are compared whole: "seconds of game time" on SecondsToReset is a different unit from
  // plain "seconds", and changing one for the other fails.
  const Case cases[] = {
      {"Weapon", "Fire_Rate", "seconds"},
      {"Weapon", "CameraFOV", "degrees"},
      {"Weapon", "RecoilForce", "metres"},
      {"Weapon", "RecoilForceRotation", "degrees"},
      {"Weapon", "SliderMovementOffset", "metres"},
      {"Bullet", "BulletVelocity", "m/s"},
      {"DestructibleObject", "TimeToDestroy", "seconds"},
      {"ShootTargetMovement", "Speed", "m/s"},
      {"AddForceAndAngularVelocity", "AngularVelocity", "radians per second"},
      {"VeskFootPlacement", "RaycastMaxDistance", "metres"},
      {"VeskFootPlacement", "radius", "metres"},
      {"AdvancedRagdollController", "TimeToGetUp", "seconds"},
      {"SceneController", "SecondsToReset", "seconds of game time"},
      {"SciFiDoor", "PlayerDistanceToOpen", "metres"},
      {"VeskTPSAutoRotator", "RotateAxis", "degrees per second"},
      {"AutoDestroy", "SecondsToDestroy", "seconds"},
      {"WheelCollider", "motorTorque", "N·m"},
  };
  for (const Case& c : cases) {
    const vesk::TypeInfo* type = vesk::TypeRegistry::Find(c.type);
    // Both lookups are asserted, not expected, because the next step dereferences the result. A
    // renamed type or field therefore ends the test at the first such case.
    ASSERT_NE(type, nullptr) << c.type;
    const vesk::FieldInfo* field = type->FindField(c.field);
    ASSERT_NE(field, nullptr) << c.type << "." << c.field;
    EXPECT_EQ(field->unit, c.unit) << c.type << "." << c.field;
  }
}

TEST(ComponentReference, ShowsHeadingsDefaultsLimitsAndConditions) {
  const std::string reference = vesk::ComponentReference();
  const size_t rig = reference.find("\n## CamPivotController\n");
  ASSERT_NE(rig, std::string::npos);
  // The search starts one past the section's own heading, or it would find that again. If this is
  // the last section, next is npos and substr stops at the end of the text.
  const size_t next = reference.find("\n## ", rig + 1);
  const std::string section = reference.substr(rig, next - rig);
  // The rig's headings in their editor order.
  size_t at = 0;
  for (const char* heading :
       {"**Camera Target**", "**Settings**", "**Limit FPS**", "**Camera Position Adjustment**",
        "**Camera Rotation Limit**", "**Slowmotion Settings**"}) {
    // Each search starts where the last heading was found, so a heading that stands too early
    // counts as missing. After a miss the position stays put, and the remaining headings are still
    // checked.
    const size_t found = section.find(heading, at);
    EXPECT_NE(found, std::string::npos) << heading;
    if (found != std::string::npos) at = found;
  }
  // These rows are looked for in the whole reference, not in the section cut out above. The first
  // one pins a field's name, type, default and unit together, in the table's exact layout.
  EXPECT_NE(reference.find("| `Fire_Rate` | float | `0.3` | seconds |"), std::string::npos);
  EXPECT_NE(reference.find("only while `AimMode` is `\"Scope\"`"), std::string::npos);
  EXPECT_NE(reference.find("only while `UseDynamicFootPlacing` is `false`"), std::string::npos);
  EXPECT_NE(reference.find("Methods callable by name: `Disable`"), std::string::npos);
}

}  // namespace
