// Scene files, animation clips and by-name calls reach these components by
// their exact field names, so each name, its editor group, whether a scene
// can set it, and the default a fresh component holds are checked here
// against the character's data tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace vesk::test {

// One row of the table. The names are bare pointers that the row does not own, so the text behind
// them must live until the tests have run; literals do, and names put together at run time need
// static storage, as in Fields().
struct FieldCase {
  const char* type;
  const char* field;
  bool sceneData;                                    // read from scene files (else runtime state)
  // The alternative held here also picks the comparison: a bool must match exactly, a double
  // within a tolerance, and `{}` gives monostate, which leaves the default unchecked. Whole
  // numbers need a decimal point, since 3.0 selects double while a plain 3 fits neither
  // alternative and does not compile.
  std::variant<std::monostate, bool, double> value;  // default of a fresh component (monostate: not checked)
  // Null means that the group is not compared, so a row without one passes whatever group the
  // field has.
  const char* group = nullptr;                       // editor group, when the table gives one
};

class RegisteredFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Goes from the type name to its registry entry, then to the field entry, and only then to a live
// instance for the default. The two lookups use ASSERT because everything after them dereferences
// the result; the kind and group use EXPECT so that one wrong entry still lets the default be
// tested.
TEST_P(RegisteredFieldTest, HasItsExactNameKindAndDefault) {
  const FieldCase& c = GetParam();
  const TypeInfo* type = TypeRegistry::Find(c.type);
  ASSERT_NE(type, nullptr) << c.type;
  const FieldInfo* f = type->FindField(c.field);
  ASSERT_NE(f, nullptr) << c.type << "." << c.field;
  // The registry stores the opposite sense: a field is scene data when it is not hidden.
  EXPECT_EQ(!f->hidden, c.sceneData);
  if (c.group) {
    EXPECT_EQ(f->group, c.group);
  }
  // Leaves before an instance is made, so rows without a default test only the name, the kind and
  // the group.
  if (std::holds_alternative<std::monostate>(c.value)) return;
  std::unique_ptr<Component> fresh = type->create();
  // `access` finds the field inside this one instance and `toValue` turns it into a generic Value,
  // so `fresh` has to be alive at this point. The component is made straight from the registry and
  // is not attached to an object, so what is read is its initial value, before any start-up code
  // could change it.
  const Value v = f->type->toValue(*f->type, f->access(fresh.get()));
  if (const bool* b = std::get_if<bool>(&c.value)) {
    // The kind is asserted before the value is read, so a field that changed from bool to number
    // fails here instead of being converted.
    ASSERT_TRUE(v.isBool());
    EXPECT_EQ(v.asBool(), *b);
  } else {
    ASSERT_TRUE(v.isNumber());
    // The tolerance absorbs float rounding: 0.45 held as a float differs from the double 0.45 by
    // about 1e-8, far below 1e-6. `std::get` cannot throw here, because monostate and bool have
    // been dealt with above.
    EXPECT_NEAR(v.asNumber(), std::get<double>(c.value), 1e-6);
  }
}

const char* const TPC = "ThirdPersonController";
std::vector<FieldCase> Fields() {
  // Rows that differ in default or group are written out; the loops further down add the families
  // that share both. A row that is `false` in the third column describes runtime state, which may
  // still have a group, as WeaponLayer does.
  std::vector<FieldCase> v{
      {TPC, "Speed", true, 3.0, "Movement Settings"},
      {TPC, "RotationSpeed", true, 3.0, "Movement Settings"},
      {TPC, "JumpForce", true, 2.5, "Movement Settings"},
      {TPC, "AirInfluenceControll", true, 0.5, "Movement Settings"},
      {TPC, "CurvedMovement", true, true, "Movement Settings"},
      {TPC, "BodyInclination", true, true, "Movement Settings"},
      {TPC, "RootMotion", true, false, "Movement Settings"},
      {TPC, "RootMotionSpeed", true, 1.0, "Movement Settings"},
      {TPC, "RootMotionRotation", true, true, "Movement Settings"},
      {TPC, "DirectionTransform", false, {}},
      {TPC, "VelocityMultiplier", false, 0.0},
      {TPC, "VerticalY", false, 0.0},
      {TPC, "HorizontalX", false, 0.0},
      {TPC, "BodyRotation", false, 0.0},
      {TPC, "DesiredDirection", false, {}},
      {TPC, "DesiredCameraRotation", false, {}},
      {TPC, "GroundAngle", false, 0.0},
      {TPC, "IsSliding", false, false},
      {TPC, "SlidingVelocity", false, 0.0},
      {TPC, "Step_Hit", false, {}},
      {TPC, "AdjustHeight", false, false},
      {TPC, "isJumping", false, false},
      {TPC, "RagdollWhenDie", true, false, "Death Events"},
      {TPC, "SlowmotionWhenDie", true, false, "Death Events"},
      {TPC, "WhatIsGround", true, 0.0, "Ground Check Settings"},
      {TPC, "GroundCheckRadious", true, 0.1, "Ground Check Settings"},
      {TPC, "GroundCheckHeighOfsset", true, 0.0, "Ground Check Settings"},
      {TPC, "GroundCheckSize", true, 1.0, "Ground Check Settings"},
      {TPC, "EnableStepCorrection", true, true, "Step Settings"},
      {TPC, "FootstepHeight", true, 0.55, "Step Settings"},
      {TPC, "ForwardStepOffset", true, 0.3, "Step Settings"},
      {TPC, "StepHeight", true, 0.05, "Step Settings"},
      {TPC, "MaxFootstepTime", true, 0.45, "Footstep Settings"},
      {TPC, "currentFootstepTime", false, 0.0},
      {TPC, "AudioS", false, {}},
      {TPC, "FootstepAudioClips", true, {}, "Footstep Settings"},
      {TPC, "EnabledPunchAttacks", true, false, "Punch Attacks Settings"},
      {TPC, "currenttimetodisable_isattacking", false, 0.0},
      {TPC, "PunchCollisionParticle", true, {}, "Punch Attacks Settings"},
      {TPC, "CrosshairHitMask", true, 0.0, "Weapons Settings"},
      {TPC, "PivotWeapons", true, {}, "Weapons Settings"},
      {TPC, "WeaponID", false, -1.0},
      {TPC, "IsArmedWeight", false, 0.0},
      {TPC, "IKPositionRightHand", false, {}},
      {TPC, "IKPositionLeftHand", false, {}},
      {TPC, "HumanoidSpine", true, {}, "Weapons Settings"},
      {TPC, "WeightIK", false, 0.0},
      {TPC, "WeaponLayer", false, {}, "Pick Up Weapons"},
      {TPC, "Health", true, 100.0, "States"},
      {TPC, "IsDead", true, false, "States"},
      {TPC, "DisableAllMove", true, false, "States"},
      {TPC, "CanMove", true, false, "States"},
      {TPC, "IsMoving", true, false, "States"},
      {TPC, "IsRunning", true, false, "States"},
      {TPC, "IsCrouched", true, false, "States"},
      {TPC, "IsJumping", true, false, "States"},
      {TPC, "IsGrounded", true, true, "States"},
      {TPC, "InverseKinematics", false, true, "States"},
      {"GameManagerAndUI", "PlayerCharacter", true, {}},
      {"GameManagerAndUI", "IsMobile", true, false},
      {"GameManagerAndUI", "MobileUIPanel", true, {}},
      {"GameManagerAndUI", "MobileButtonsPanel", true, {}},
      {"GameManagerAndUI", "MobileButtonsDrivingPanel", true, {}},
      {"GameManagerAndUI", "MobileTouchfield", false, {}},
      {"GameManagerAndUI", "ControlMobilePanels", false, false},
      {"GameManagerAndUI", "HiddenAllUiWhenDie", true, false},
      {"GameManagerAndUI", "HiddenUIWhenPressF2", true, false},
      {"GameManagerAndUI", "All_UI", true, {}},
      {"GameManagerAndUI", "ShowInteractText", true, false},
      {"GameManagerAndUI", "InteractText", true, {}},
      {"GameManagerAndUI", "ScaleCrosshairWithPrecision", true, false},
      {"GameManagerAndUI", "HiddenWhenDriving", true, false},
      {"GameManagerAndUI", "Crosshair", true, {}},
      {"GameManagerAndUI", "CrosshairSensibility", true, 0.15},
      {"GameManagerAndUI", "CrosshairStartSize", false, {}},
      {"GameManagerAndUI", "CurrentSize", false, 0.0},
      {"GameManagerAndUI", "Scope", true, {}},
      {"GameManagerAndUI", "DisplayWeaponInformation", true, false},
      {"GameManagerAndUI", "WeaponName", true, {}},
      {"GameManagerAndUI", "BulletsCount", true, {}},
      {"GameManagerAndUI", "DisplayHeatlhBar", true, false},
      {"GameManagerAndUI", "HealthBar", true, {}},
      {"MobileHUDAnimation", "SimulationSpeed", true, 3.0},
      {"MobileHUDAnimation", "NormalColor", true, {}},
      {"MobileHUDAnimation", "PressedColor", true, {}},
      {"MobileHUDAnimation", "NormalScale", true, 1.0},
      {"MobileHUDAnimation", "PressedScale", true, 1.15},
      {"MobileHUDAnimation", "Joystick", true, {}},
      {"MobileHUDAnimation", "RunButton", true, {}},
      {"MobileHUDAnimation", "RunButtonRight", true, {}},
      {"MobileHUDAnimation", "PickupButton", true, {}},
      {"MobileHUDAnimation", "MobileButtons", false, {}},
      {"MobileHUDAnimation", "ImageButtons", false, {}},
      {"JoystickVirtual", "JoystickMaxDistance", true, 0.45},
      {"JoystickVirtual", "BackgroundImage", true, {}},
      {"JoystickVirtual", "JoystickImage", true, {}},
      {"JoystickVirtual", "IsPressed", false, false},
      {"Touchfield", "TouchDistance", false, {}},
      {"Touchfield", "PointerOld", false, {}},
      {"Touchfield", "PointerId", false, {}},
      {"Touchfield", "Pressed", false, false},
      {"VeskInputSystem", "Game", false, {}},
      {"VeskInputSystem", "MovementJoystick", true, {}, "Mobile Inputs"},
      {"VeskInputSystem", "Touchfield", true, {}, "Mobile Inputs"},
      {"VeskInputSystem", "ShotButtonTouchfield", true, {}, "Mobile Inputs"},
  };
  // These sit in the same editor group as the states listed above but are runtime state, so a
  // scene file cannot set them.
  for (const char* state : {"IsAttacking", "IsArmed", "IsAiming", "ToPickupWeapon", "IsRolling", "IsDriving",
                            "ToEnterVehicle", "CanShoot", "IsReloading", "WallInFront"})
    v.push_back({TPC, state, false, false, "States"});
  for (const char* flag : {"IsPressed", "IsPressedVisual", "IsPressedDown", "IsPressedUp"})
    v.push_back({"ButtonVirtual", flag, false, false});
  for (const char* axis : {"MoveHorizontal", "MoveVertical", "RotateHorizontal", "RotateVertical"})
    v.push_back({"VeskInputSystem", axis, false, 0.0});
  // No default is given for these, so the rows pin down only that each name exists and is hidden.
  for (const char* b :
       {"ShotButton", "AimingButton", "ReloadButton", "RunButton", "RunButtonRight", "JumpButton",
        "CrouchButton", "RollButton", "PickWeaponButton", "EnterVehicleButton", "NextWeaponButton",
        "PreviousWeaponButton", "RightButton", "LeftButton", "ForwardButton", "BackButton", "BrakeButton"})
    v.push_back({"VeskInputSystem", b, false, {}});
  // Static because the rows keep only `c_str()` pointers into these strings, and those rows are
  // used after this function has returned. The list is complete before the first pointer is taken;
  // adding to it later could move the strings and leave the pointers dangling.
  static const std::vector<std::string> states = [] {
    std::vector<std::string> s;
    // Every button gets three names, one per suffix: "Run" gives PressedRun, PressedRunDown and
    // PressedRunUp. Eleven buttons make 33 rows.
    for (const char* b : {"Shooting", "Aiming", "Jump", "Run", "Roll", "Crouch", "Reload", "PickupWeapon",
                          "EnterVehicle", "PreviousWeapon", "NextWeapon"})
      for (const char* edge : {"", "Down", "Up"}) s.push_back(std::string("Pressed") + b + edge);
    return s;
  }();
  // The reference matters: with a copy, `c_str()` would point into a string that is gone after
  // each turn of the loop.
  for (const std::string& s : states) v.push_back({"VeskInputSystem", s.c_str(), false, false});
  return v;
}

// Test names take the form ThirdPersonController_Speed. The type is needed because field names
// recur, such as IsPressed in both JoystickVirtual and ButtonVirtual. Names must be unique within
// the suite, so listing the same field twice stops the test program.
INSTANTIATE_TEST_SUITE_P(Fields, RegisteredFieldTest, ::testing::ValuesIn(Fields()), [](const auto& info) {
  return std::string(info.param.type) + "_" + info.param.field;
});

}  // namespace vesk::test
