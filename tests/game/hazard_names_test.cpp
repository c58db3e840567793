// Scene files and by-name calls reach the ragdoll and scene-flow components
// by their exact names; each field's name, whether a scene can set it and the
// default a fresh component holds are checked against the data tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace vesk::test {

namespace {

// One row of the table: the exact spelling of a component type and field, and what reflection must
// report for them. The alternative held by the value also picks the kind of check: a bool, a
// number or a string.
struct NameCase {
  const char* type;
  const char* field;
  // Compared with the negation of the field's hidden flag, so false means the field must be
  // registered but hidden from scene files.
  bool sceneData;
  std::variant<std::monostate, bool, double, std::string> value;  // default (monostate: not checked)
};

class HazardNamesTest : public ::testing::TestWithParam<NameCase> {};

// Looks the field up by its strings alone, so renaming a type or member without updating its
// registration or this table fails here. The asserts stop the case before a null type or field is
// dereferenced.
TEST_P(HazardNamesTest, FieldHasItsExactNameAndDefault) {
  const NameCase& c = GetParam();
  const TypeInfo* type = TypeRegistry::Find(c.type);
  ASSERT_NE(type, nullptr) << c.type;
  const FieldInfo* f = type->FindField(c.field);
  ASSERT_NE(f, nullptr) << c.type << "." << c.field;
  EXPECT_EQ(!f->hidden, c.sceneData);
  // Rows written with {} hold monostate and end here, after the name and visibility checks; no
  // component is created for them.
  if (std::holds_alternative<std::monostate>(c.value)) return;
  std::unique_ptr<Component> fresh = type->create();
  // Reads the default through the reflected accessor of a newly created component, so the value is
  // the one set by construction, before any scene data or start-up code touches it.
  const Value v = f->type->toValue(*f->type, f->access(fresh.get()));
  if (const bool* b = std::get_if<bool>(&c.value)) {
    ASSERT_TRUE(v.isBool());
    EXPECT_EQ(v.asBool(), *b);
  } else if (const double* d = std::get_if<double>(&c.value)) {
    ASSERT_TRUE(v.isNumber());
    // The tolerance lets a default stored in single precision match the double in the table.
    EXPECT_NEAR(v.asNumber(), *d, 1e-6);
  } else {
    ASSERT_TRUE(v.isString());
    EXPECT_EQ(v.asString(), std::get<std::string>(c.value));
  }
}

const char* const ARC = "AdvancedRagdollController";

// Strings are wrapped in std::string so the variant can't take a literal's pointer as a bool. The
// generator joins type and field, giving for example "SceneController_SecondsToReset"; test names
// must be unique, so a type and field pair can appear just once.
INSTANTIATE_TEST_SUITE_P(
    Fields, HazardNamesTest,
    ::testing::Values(NameCase{ARC, "State", true, std::string("Animated")},
                      NameCase{ARC, "RagdollEnabled", true, false}, NameCase{ARC, "TimeToGetUp", true, 3.0},
                      NameCase{ARC, "BlendSpeed", true, 2.0}, NameCase{ARC, "RagdollDrag", true, 0.5},
                      NameCase{ARC, "RagdollWhenPressKeyG", true, false}, NameCase{ARC, "AllBones", true, {}},
                      NameCase{ARC, "RagdollBones", true, {}}, NameCase{ARC, "player", false, {}},
                      NameCase{ARC, "animator", false, {}}, NameCase{ARC, "rigidBody", false, {}},
                      NameCase{ARC, "Hips", false, {}}, NameCase{ARC, "HipsParent", false, {}},
                      NameCase{ARC, "Head", false, {}}, NameCase{ARC, "HipsRigidbody", false, {}},
                      NameCase{ARC, "bones", false, {}}, NameCase{ARC, "GetUpFromBelly", false, false},
                      NameCase{ARC, "BlendAmount", false, 0.0},
                      NameCase{"ThirdPersonController", "advancedRagdollController", false, {}},
                      NameCase{"SceneController", "ResetLevelWhenPlayerDie", true, false},
                      NameCase{"SceneController", "SecondsToReset", true, 4.0},
                      NameCase{"SceneController", "ExitGameWhenPressEsc", true, false},
                      NameCase{"SceneController", "ResetLevelWhenPressP", true, false},
                      NameCase{"SceneController", "pl", false, {}},
                      NameCase{"SimpleLevelTransition", "DesiredLevelName", true, std::string("Hub")},
                      NameCase{"FixInside", "Playerr", true, {}},
                      NameCase{"FixInside", "PlayerPlace", true, {}},
                      NameCase{"TelportToThis", "Player", true, {}}),
    [](const auto& info) { return std::string(info.param.type) + "_" + info.param.field; });

// Covers methods reached through a string, where the compiler can't catch a rename. A missing type
// ends the test, while a missing method is reported and the loop goes on to the next pair.
TEST(HazardNames, ByNameMethodsAreRegistered) {
  for (auto [type, method] :
       {std::pair{"AdvancedRagdollController", "SetWaitStablePositionInvoked"},
        std::pair{"SceneController", "ResetLevel"}, std::pair{"TelportToThis", "Telport"}}) {
    const TypeInfo* t = TypeRegistry::Find(type);
    ASSERT_NE(t, nullptr) << type;
    EXPECT_NE(t->FindMethod(method), nullptr) << type << "." << method;
  }
}

}  // namespace

}  // namespace vesk::test
