// Scene files and by-name calls reach the ragdoll and scene-flow components
// by their exact names; each field's name, whether a scene can set it and the
// default a fresh component holds are checked against the data tables.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/type_info.h"
#include "support/field_table.h"

namespace vesk::test {

namespace {

using NameCase = FieldRow;

// The empty subclass gives these rows a suite name of their own; the checking itself comes from
// FieldTableTest.
class HazardNamesTest : public FieldTableTest {};

TEST_P(HazardNamesTest, FieldHasItsExactNameAndDefault) {
  ExpectField(GetParam());
}

const char* const ARC = "AdvancedRagdollController";

// A row reads type, field, whether a scene may set it, default: TimeToGetUp is settable and starts
// at 3. State is an enum in the component but is compared here by its name, "Animated". Spellings
// such as "Playerr", "TelportToThis" and "pl" are the lookup keys themselves, so tidying one here
// or in the component breaks the match.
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
    FieldRowName);

TEST(HazardNames, ByNameMethodsAreRegistered) {
  // Deduction through std::pair turns the literals into const char*, so all entries share one type
  // despite their different lengths, which the braced list requires.
  for (auto [type, method] :
       {std::pair{"AdvancedRagdollController", "SetWaitStablePositionInvoked"},
        std::pair{"SceneController", "ResetLevel"}, std::pair{"TelportToThis", "Telport"}}) {
    const TypeInfo* t = TypeRegistry::Find(type);
    // A missing type ends the test because the next line dereferences t; a missing method is only
    // recorded, so the remaining pairs are still checked.
    ASSERT_NE(t, nullptr) << type;
    EXPECT_NE(t->FindMethod(method), nullptr) << type << "." << method;
  }
}

}  // namespace

}  // namespace vesk::test
