// The live inspector's model: edits of a loaded scene made through the inspector, saved into the
// scene file (or its template) with every byte but the edited ones kept; the fields shown with
// their headings, units, limits and conditions; and picking what a screen pixel shows.
#include "app/inspector/inspector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/watch.h"
#include "platform/core/asset.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/json.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/io/scene_file.h"
#include "support/file_text.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// A scene laid out as authors write them: one object a line, one wrapped object, one object
// written a member a line, comments, a vector written as {"x", "z"} and an enum by its index.
constexpr const char* kScene = R"({
  "comment": "A yard to try the inspector on.",
  "objects": [
    {"name": "Lamp", "position": [0, 2, 0], "rotation": [0, -20, 0], "components": [{"type": "Light", "intensity": 1.1}]},
    {"name": "Cart", "position": {"x": 4, "z": 1},
     "components": [
       {"type": "Rigidbody", "mass": 20, "collisionDetectionMode": 0},
       {"type": "PixelQualityScale"}
     ]},
    {"prefab": "prefabs/Box.json", "name": "Box1", "position": [1, 0.5, 0]},
    {
      "prefab": "prefabs/Box.json",
      "name": "Box2",
      "overrides": [
        {"path": "Shape", "component": "MeshRenderer", "color": [0.5, 0.5, 0.5]}
      ]
    },
    {"name": "Untouched", "comment": "stays byte for byte", "position": [9, 9, 9]}
  ]
}
)";

constexpr const char* kBox = R"({
  "name": "Box",
  "components": [{"type": "Rigidbody", "mass": 5, "isKinematic": true}],
  "children": [
    {"name": "Shape", "components": [{"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer", "color": [0.6, 0.4, 0.2]}]}
  ]
}
)";

using vesk::test::Slurp;

class InspectorFiles : public test::WorldFixture {
 protected:
  void SetUp() override {
    fs::create_directories(root() / "scenes");
    fs::create_directories(root() / "prefabs");
    std::ofstream(scenePath(), std::ios::binary) << kScene;
    std::ofstream(boxPath(), std::ios::binary) << kBox;
    Assets::SetRoot(root().string());
    Load();
  }
  void TearDown() override {
    Assets::ClearCache();
    Assets::SetRoot("assets");
  }
  fs::path root() const { return temp_.path() / "assets"; }
  fs::path scenePath() const { return root() / "scenes" / "Yard.json"; }
  fs::path boxPath() const { return root() / "prefabs" / "Box.json"; }
  void Load() {
    std::string error;
    Assets::ClearCache();  // a template saved since is read again
    ASSERT_TRUE(SceneFile::LoadIntoWorld(world, scenePath().string(), "Yard", error)) << error;
    inspector.Follow(world.activeScene());
  }
  // The component of `type` on the picked object (the Transform for "Transform", null for "").
  Component* Picked(const std::string& path, const std::string& type) {
    GameObject* go = FindObjectByPath(path);
    EXPECT_NE(go, nullptr) << path;
    inspector.Pick(go);
    if (!go || type.empty()) return nullptr;
    const TypeInfo* info = TypeRegistry::Find(type);
    return info ? go->GetComponent(*info) : nullptr;
  }
  Value Watch(const std::string& path) {
    WatchPath p;
    std::string error;
    EXPECT_TRUE(WatchPath::Parse(path, p, error)) << error;
    return ReadWatch(p);
  }

  test::TempDir temp_{"inspector"};
  Inspector inspector;
};

// `from` replaced by `to`, once: the file as it should read after the save.
std::string Edited(const std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the case's text is not in the file: " << from;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "the case's text is in the file twice: " << from;
  if (at == std::string::npos) return text;
  return text.substr(0, at) + to + text.substr(at + from.size());
}

struct EditCase {
  const char* name;
  const char* object;
  const char* component;  // "" for the object's own switch
  const char* key;
  const char* part;   // "" for the whole value
  const char* value;  // JSON
  bool applyToTemplate;
  // The scene's and the template's text around the edit, before and after (empty: unchanged).
  const char* sceneFrom;
  const char* sceneTo;
  const char* boxFrom;
  const char* boxTo;
  // After a reload: the watch path and what it reads.
  const char* watch;
  const char* reads;
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class InspectorSaves : public InspectorFiles, public ::testing::WithParamInterface<EditCase> {};

TEST_P(InspectorSaves, OnlyTheEditedBytesChange) {
  const EditCase& c = GetParam();
  Component* component = Picked(c.object, c.component);
  Value value;
  std::string message;
  ASSERT_TRUE(ParseJson(c.value, value, message)) << message;
  std::vector<std::string> part;
  if (*c.part) part.push_back(c.part);
  ASSERT_TRUE(inspector.Edit(component, c.key, part, value, message)) << message;
  ASSERT_EQ(inspector.pending().size(), 1u);
  ASSERT_TRUE(inspector.Save(c.applyToTemplate, message)) << message;
  EXPECT_TRUE(inspector.pending().empty());

  const std::string scene = *c.sceneFrom ? Edited(kScene, c.sceneFrom, c.sceneTo) : kScene;
  const std::string box = *c.boxFrom ? Edited(kBox, c.boxFrom, c.boxTo) : kBox;
  EXPECT_EQ(Slurp(scenePath()), scene);
  EXPECT_EQ(Slurp(boxPath()), box);
  std::string problems;
  EXPECT_TRUE(SceneFile::Check(scenePath().string(), problems)) << problems;
  EXPECT_TRUE(SceneFile::Check(boxPath().string(), problems)) << problems;
  Load();
  EXPECT_EQ(Watch(c.watch).ToJson(), c.reads);
}

const EditCase kEditCases[] = {
    {"AFieldOfAPlainObject", "Lamp", "Light", "intensity", "", "2.5", false, R"("intensity": 1.1)",
     R"("intensity": 2.5)", "", "", "Lamp:Light.intensity", "2.5"},
    {"AFieldTheFileLeavesOut", "Lamp", "Light", "range", "", "20", false, R"("intensity": 1.1})",
     R"("intensity": 1.1, "range": 20})", "", "", "Lamp:Light.range", "20"},
    {"OnePartOfAVector", "Lamp", "Transform", "position", "y", "3.5", false, R"("position": [0, 2, 0])",
     R"("position": [0, 3.5, 0])", "", "", "Lamp:Transform.localPosition", "[0,3.5,0]"},
    {"APartAVectorWrittenByNameLeavesOut", "Cart", "Transform", "position", "y", "1", false,
     R"({"x": 4, "z": 1})", R"({"x": 4, "z": 1, "y": 1})", "", "", "Cart:Transform.localPosition", "[4,1,1]"},
    {"AnAngleTheGameReadsBackATurnAway", "Lamp", "Transform", "rotation", "", "[10, 340, 0]", false,
     R"("rotation": [0, -20, 0])", R"("rotation": [10, -20, 0])", "", "", "Lamp:Transform.localEulerAngles.x",
     "10"},
    {"AnEnumTheFileGaveByIndex", "Cart", "Rigidbody", "collisionDetectionMode", "", R"("Continuous")", false,
     R"("collisionDetectionMode": 0)", R"("collisionDetectionMode": "Continuous")", "", "",
     "Cart:Rigidbody.collisionDetectionMode", R"("Continuous")"},
    {"TheObjectsOwnSwitch", "Untouched", "", "active", "", "false", false, R"("position": [9, 9, 9]})",
     R"("position": [9, 9, 9], "active": false})", "", "", "Untouched:GameObject.activeSelf", "false"},
    {"ABoolOfAPlacementWithoutOverrides", "Box1", "Rigidbody", "isKinematic", "", "false", false,
     R"("position": [1, 0.5, 0]})",
     R"("position": [1, 0.5, 0], "overrides": [{"path": ".", "component": "Rigidbody", "isKinematic": false}]})",
     "", "", "Box1:Rigidbody.isKinematic", "false"},
    {"AFieldThePlacementAlreadyOverrides", "Box2/Shape", "MeshRenderer", "color", "", "[1, 0, 0, 1]", false,
     R"("color": [0.5, 0.5, 0.5])", R"("color": [1, 0, 0])", "", "", "Box2/Shape:MeshRenderer.color",
     "[1,0,0,1]"},
    {"AFieldOfAPlacementWithOtherOverrides", "Box2", "Rigidbody", "mass", "", "7", false,
     "\"color\": [0.5, 0.5, 0.5]}\n      ]",
     "\"color\": [0.5, 0.5, 0.5]},\n        {\"path\": \".\", \"component\": \"Rigidbody\", \"mass\": 7}\n   "
     "   ]",
     "", "", "Box2:Rigidbody.mass", "7"},
    {"APlacementsOwnPositionInItsOwnLayout", "Box2", "Transform", "position", "y", "2", false,
     "      ]\n    },", "      ],\n      \"position\": [0, 2, 0]\n    },", "", "",
     "Box2:Transform.localPosition", "[0,2,0]"},
    {"AppliedToTheTemplate", "Box1/Shape", "MeshRenderer", "color", "", "[0.6, 0.4, 0.9, 1]", true, "", "",
     R"("color": [0.6, 0.4, 0.2])", R"("color": [0.6, 0.4, 0.9])", "Box1/Shape:MeshRenderer.color",
     "[0.6,0.4,0.9,1]"},
    {"AppliedToTheTemplateTheScenesOverrideFollows", "Box2/Shape", "MeshRenderer", "color", "",
     "[0, 0, 1, 1]", true, R"("color": [0.5, 0.5, 0.5])", R"("color": [0, 0, 1])",
     R"("color": [0.6, 0.4, 0.2])", R"("color": [0, 0, 1])", "Box2/Shape:MeshRenderer.color", "[0,0,1,1]"},
    {"AnObjectInsideATemplateMovedInTheTemplate", "Box1/Shape", "Transform", "position", "z", "0.25", true,
     "", "", R"("color": [0.6, 0.4, 0.2]}]})", R"("color": [0.6, 0.4, 0.2]}], "position": [0, 0, 0.25]})",
     "Box1/Shape:Transform.localPosition", "[0,0,0.25]"},
};

INSTANTIATE_TEST_SUITE_P(Edits, InspectorSaves, ::testing::ValuesIn(kEditCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A value outside the field's limits is refused as a script's `set` refuses it, naming the field and
// the value; the field keeps what it held and there is nothing to save.
TEST_F(InspectorFiles, ARefusedValueIsNamedAndNeverSaved) {
  Component* quality = Picked("Cart", "PixelQualityScale");
  std::string message;
  EXPECT_FALSE(inspector.Edit(quality, "ResolutionQuality", {}, Value(0), message));
  EXPECT_NE(message.find("Cart:PixelQualityScale.ResolutionQuality"), std::string::npos) << message;
  EXPECT_NE(message.find("got 0"), std::string::npos) << message;
  EXPECT_EQ(Watch("Cart:PixelQualityScale.ResolutionQuality").ToJson(), "1");
  EXPECT_TRUE(inspector.pending().empty());
  EXPECT_FALSE(inspector.Edit(Picked("Lamp", "Light"), "intensity", {}, Value("bright"), message));
  EXPECT_NE(message.find("\"bright\""), std::string::npos) << message;
  EXPECT_TRUE(inspector.Save(false, message)) << message;
  EXPECT_EQ(Slurp(scenePath()), kScene);
}

// What a template gives an object inside its copy, other than its components' fields, has no place in
// the scene: the save says where it lives and writes nothing, not even the other edits.
TEST_F(InspectorFiles, WhatOnlyATemplateCanHoldIsNotSavedIntoTheScene) {
  std::string message;
  ASSERT_TRUE(inspector.Edit(Picked("Lamp", "Light"), "intensity", {}, Value(3), message)) << message;
  ASSERT_TRUE(inspector.Edit(Picked("Box1/Shape", "Transform"), "position", {"x"}, Value(1), message))
      << message;
  EXPECT_FALSE(inspector.Save(false, message));
  EXPECT_NE(message.find("prefabs/Box.json"), std::string::npos) << message;
  EXPECT_NE(message.find("apply to template"), std::string::npos) << message;
  EXPECT_EQ(Slurp(scenePath()), kScene);
  EXPECT_EQ(Slurp(boxPath()), kBox);
  EXPECT_EQ(inspector.pending().size(), 2u) << "the edits wait for another try";
}

// Several edits of one save, one of them made twice: the last value of each is written, each in its
// place, and a drift of the body elsewhere (x) stays out of the file.
TEST_F(InspectorFiles, SeveralEditsSaveTogether) {
  std::string message;
  Component* lamp = Picked("Lamp", "Transform");
  lamp->transform()->SetLocalPosition(Vector3(0.0001f, 2, 0));  // moved by the game, not the author
  ASSERT_TRUE(inspector.Edit(lamp, "position", {"y"}, Value(5), message)) << message;
  ASSERT_TRUE(inspector.Edit(lamp, "position", {"z"}, Value(-1), message)) << message;
  ASSERT_TRUE(inspector.Edit(lamp, "position", {"y"}, Value(4), message)) << message;
  ASSERT_TRUE(inspector.Edit(Picked("Box2", "Rigidbody"), "mass", {}, Value(8), message)) << message;
  ASSERT_TRUE(inspector.Edit(Picked("Box2", "Rigidbody"), "isKinematic", {}, Value(false), message))
      << message;
  EXPECT_EQ(inspector.pending().size(), 3u);
  ASSERT_TRUE(inspector.Save(false, message)) << message;
  std::string want = Edited(kScene, R"("position": [0, 2, 0])", R"("position": [0, 4, -1])");
  want = Edited(
      want, "\"color\": [0.5, 0.5, 0.5]}\n      ]",
      "\"color\": [0.5, 0.5, 0.5]},\n        {\"path\": \".\", \"component\": \"Rigidbody\", \"mass\": 8, "
      "\"isKinematic\": false}\n      ]");
  EXPECT_EQ(Slurp(scenePath()), want);
}

// The fields under the reference's headings, with units and limits; a field that matters only
// while another holds a value is read-only until it does.
TEST_F(InspectorFiles, FieldsShowTheirHeadingsUnitsLimitsAndConditions) {
  GameObject* go = Make("Rig");
  go->AddComponent(*TypeRegistry::Find("AutoInstantiate"));
  go->AddComponent(*TypeRegistry::Find("PixelQualityScale"));
  go->AddComponent(*TypeRegistry::Find("HelicopterController"));
  inspector.Pick(go);
  auto field = [&](const std::string& section, const std::string& key) {
    for (const InspectorSection& s : inspector.Sections())
      if (s.title == section)
        for (const InspectorField& f : s.fields)
          if (f.key == key) return f;
    ADD_FAILURE() << "no " << section << "." << key;
    return InspectorField{};
  };
  const auto sections = inspector.Sections();
  ASSERT_GE(sections.size(), 2u);
  EXPECT_EQ(sections[0].title, "GameObject");
  EXPECT_EQ(sections[1].title, "Transform");
  EXPECT_EQ(field("Transform", "rotation").unit, "degrees");
  EXPECT_EQ(field("HelicopterController", "MaxClimbRate").group, "Flight");
  EXPECT_EQ(field("HelicopterController", "PitchAxis").group, "Controls");
  EXPECT_EQ(field("PixelQualityScale", "ResolutionQuality").limits, "at least 1");
  EXPECT_EQ(field("AutoInstantiate", "TimeToSpawn").unit, "seconds");
  const InspectorField repeating = field("AutoInstantiate", "RepeatingTime");
  EXPECT_FALSE(repeating.editable);
  EXPECT_EQ(repeating.readOnlyWhy, "only while `Repeat` is `true`");
  std::string message;
  Component* spawner = go->GetComponent(*TypeRegistry::Find("AutoInstantiate"));
  ASSERT_TRUE(inspector.Edit(spawner, "Repeat", {}, Value(true), message)) << message;
  EXPECT_TRUE(field("AutoInstantiate", "RepeatingTime").editable);
  EXPECT_TRUE(field("AutoInstantiate", "Repeat").edited);
}

// The tree lists the hierarchy depth first; picking an object deep down opens the rows above it,
// and a reload of the level keeps it picked.
TEST_F(InspectorFiles, PickingOpensTheRowsAboveIt) {
  auto names = [&] {
    std::string out;
    for (const InspectorTreeRow& r : inspector.Tree())
      out += std::string(static_cast<size_t>(r.depth), '-') + r.name + (r.picked ? "*" : "") + " ";
    return out;
  };
  EXPECT_EQ(names(), "Lamp Cart Box1 Box2 Untouched ");
  inspector.Pick(FindObjectByPath("Box2/Shape"));
  EXPECT_EQ(names(), "Lamp Cart Box1 Box2 -Shape* Untouched ");
  // The level read again (a reload): the same place is picked in the new scene.
  Load();
  EXPECT_EQ(inspector.picked(), FindObjectByPath("Box2/Shape"));
  EXPECT_EQ(names(), "Lamp Cart Box1 Box2 -Shape* Untouched ");
}

class InspectorPicking : public test::WorldFixture {};

// A click picks what the pixel shows: the first collider along the ray (a trigger does not stand
// in the way), else the nearest drawn box of a renderer, else nothing.
TEST_F(InspectorPicking, AClickPicksTheColliderThenTheDrawnBox) {
  Screen::SetResolution(1280, 720);
  std::string error;
  Value doc;
  ASSERT_TRUE(ParseJson(R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Zone", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
      {"name": "Wall", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
      {"name": "Marker", "position": [4, 0, 10], "rotation": [0, 45, 0], "scale": [1, 3, 1], "components": [
        {"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer"}]},
      {"name": "Behind", "position": [4, 0, 20], "components": [
        {"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer"}]}]})",
                        doc, error))
      << error;
  std::unique_ptr<Scene> built = world.MakeDetachedScene("Pick");
  ASSERT_TRUE(SceneFile::Build(doc, "pick.json", *built, error)) << error;
  world.ActivateLoadedScene(std::move(built));
  Step();
  Camera* eye = Camera::main();
  ASSERT_NE(eye, nullptr);
  auto at = [&](Vector3 point) {
    const Vector3 p = eye->WorldToScreenPoint(point);
    GameObject* go = Inspector::ObjectAt(*eye, p.x, p.y, scene());
    return go ? go->name() : std::string("nothing");
  };
  EXPECT_EQ(at({0, 0.5f, 10}), "Wall");
  EXPECT_EQ(at({4, 1.2f, 10}), "Marker") << "the box is three metres tall";
  EXPECT_EQ(at({4.6f, 0, 10}), "Marker") << "turned 45 degrees, the box reaches 0.7 m to the side";
  EXPECT_EQ(at({4, 1.8f, 10}), "nothing") << "above the box";
  EXPECT_EQ(at({-4, 0, 10}), "nothing");
}

}  // namespace
}  // namespace vesk
