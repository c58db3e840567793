// The camera rig, the auto rotator and the vehicle record as scene files
// bring them: the rig template works when placed in a scene, and every field
// that scenes name exists under its exact name, editor group and default.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "camera/cam_pivot_controller.h"
#include "camera/vesk_tps_auto_rotator.h"
#include "platform/core/camera.h"
#include "platform/core/engine_context.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"
#include "platform/input/cursor.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/io/scene_file.h"
#include "player/third_person_controller.h"
#include "support/field_table.h"
#include "support/math_expect.h"
#include "support/world_fixture.h"
#include "vehicles/vehicle.h"

namespace vesk::test {

// Adds nothing to WorldFixture but a suite name of its own; the `world` that the test loads and
// ticks comes from the base.
class CameraRigTemplate : public WorldFixture {};

// Runs the rig through real scene loading instead of building it in code: bindings first, then the
// scene, then one simulated second, and only then are the references, the poses and the loaded
// values read.
TEST_F(CameraRigTemplate, PlacedInASceneFollowsThePlayerAndKeepsOutOfTheWall) {
  // Declared ahead of the bindings and the load, so the counts further down cover start-up as well
  // as the ticked frames.
  LogCapture log{true};
  InputBindings bindings;
  std::vector<std::string> problems;
  // VESK_SOURCE_DIR is joined to the path by literal concatenation, so it has to expand to a
  // string literal.
  ASSERT_TRUE(InputBindings::Load(VESK_SOURCE_DIR "/assets/input.json", bindings, problems));
  // Set before the scene loads, so the bindings are in place from the first tick.
  world.GetSubsystem<InputSystem>()->SetBindings(bindings);
  // The name registered here must match the one given to LoadSceneNow below.
  SceneFile::RegisterPath("CameraRigScene", VESK_SOURCE_DIR "/tests/camera/data/camera_rig_scene.json");
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("CameraRigScene", &error)) << error;
  // Sixty ticks of 1/60 s make one second, the span that the pivot and sign expectations below are
  // worked out for.
  for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  auto* rig = GameObject::Find("CameraRig")->GetComponent<CamPivotController>();
  auto* camera = GameObject::Find("CameraRig/Main Camera")->GetComponent<Camera>();
  // Stops the test on a missing component, before the lines below dereference either pointer.
  ASSERT_TRUE(rig && camera);
  // Compares pointers, so the rig must hold this very Camera and not merely one with equal
  // settings.
  EXPECT_EQ(rig->mCamera.get(), camera);
  EXPECT_EQ(rig->PlayerTarget.get(), GameObject::Find("Player")->GetComponent<ThirdPersonController>());
  // Compares the whole mask, so an extra layer fails just as a missing one does.
  EXPECT_EQ(rig->CameraCollisionLayer.value, LayerMask::GetMask({"Terrain", "Walls"}));

  // The pivot rides 0.2 m above the chest (half the way each fixed step: 50
  // steps have closed the gap); the wall's near face is at z = −1.75.
  const Vector3 chest = GameObject::Find("Player/Chest")->transform()->position();
  // Halving shrinks even a 1 m gap to under 1 mm in ten steps (1/1024), so after fifty the
  // tolerance leaves ample room.
  ExpectNear(rig->transform()->position(), chest + Vector3(0, 0.2f, 0), 1e-3f);
  // Off the wall by the near plane's reach, so the plane does not cut into it.
  EXPECT_NEAR(camera->transform()->position().z, -1.75f + CamPivotController::NearPlaneReach(*camera), 2e-3);

  // Two turns of 90°/s for one second: half a turn about its own up axis.
  Transform* sign = GameObject::Find("Sign")->transform();
  // Measured as an angle between rotations, so 180 and −180 degrees count as the same turn. At
  // 180°/s one frame is worth 3 degrees, so a single frame too many or too few exceeds the 0.1
  // limit.
  EXPECT_LT(Quaternion::Angle(sign->rotation(), Quaternion::Euler(0, 180, 0)), 0.1f);
  EXPECT_EQ(GameObject::Find("Car")->GetComponent<Vehicle>()->TypeOfVehicle, VehicleType::Motorcycle);
}

namespace {

using CameraField = FieldRow;

// A separate suite name ties the TEST_P and the instantiation below to this table alone.
class CameraFieldTest : public FieldTableTest {};

// One row for each checked field: component type, field name, a flag, the expected default and the
// editor group. GoogleTest calls this while registering tests, before a fixture exists, so it must
// not depend on a world. Spellings such as SlowDownLenght are part of what is checked, so changing
// a letter here alone makes that row fail.
std::vector<CameraField> Fields() {
  const char* R = "CamPivotController";
  const char* target = "Camera Target";
  const char* settings = "Settings";
  const char* position = "Camera Position Adjustment";
  const char* driving = "Camera Position Driving Adjustment";
  const char* limit = "Camera Rotation Limit";
  const char* slow = "Slowmotion Settings";
  // All rows but the last four belong to the camera controller; those four spell out their own
  // type and group.
  return {
      {R, "PlayerTarget", true, {}, target},
      {R, "SpineTarget", true, {}, target},
      {R, "mCamera", false, {}, target},
      {R, "StartCameraFOV", false, {}, target},
      {R, "IsMobile", false, false, target},
      {R, "touchfield", true, {}, target},
      {R, "touch_shootbutton", true, {}, target},
      {R, "MovementSpeed", true, 25.0, settings},
      {R, "CameraShakeWhenShooting", true, true, settings},
      {R, "CameraShakeSensibility", true, 0.5, settings},
      {R, "CameraCollisionLayer", true, {}, settings},
      {R, "CameraCollisionDrivingLayer", true, {}, settings},
      {R, "RotationSpeed", true, 5.0, settings},
      {R, "Distance", true, 3.0, settings},
      {R, "IsArmedDistance", true, 1.0, settings},
      {R, "ActualDistance", false, 5.0, settings},
      {R, "FPS_Limit", true, 60.0, "Limit FPS"},
      {R, "TargetHeight", true, {}, position},
      {R, "StartTargetHeight", true, {}, position},
      {R, "X_adjust", true, 0.6, position},
      {R, "Y_adjust", true, 0.45, position},
      {R, "Aiming", false, false, position},
      {R, "DistanceCarDriving", true, 7.0, driving},
      {R, "DistanceMotocycleDriving", true, 5.0, driving},
      {R, "TargetHeightDriving", true, 1.3, driving},
      {R, "X_adjustDriving", true, {}, driving},
      {R, "Y_adjustDriving", true, {}, driving},
      {R, "Z_adjustDriving", true, 1.0, driving},
      {R, "VehicleCameraAutoRotation", false, false, driving},
      {R, "CurrentTimeToAutoRotation", false, 0.0, driving},
      {R, "MinRotation", true, -80.0, limit},
      {R, "MaxRotation", true, 80.0, limit},
      {R, "rotX", false, 0.0, limit},
      {R, "rotY", false, 0.0, limit},
      {R, "xmouse", false, 0.0, limit},
      {R, "ymouse", false, 0.0, limit},
      {R, "rotxtarget", false, 0.0, limit},
      {R, "EnableSlowmotion", true, true, slow},
      {R, "SlowDownFactor", false, 0.05, slow},
      {R, "SlowDownLenght", false, 1.0, slow},
      {"VeskTPSAutoRotator", "Speed", true, 1.0, "Auto Rotate"},
      {"VeskTPSAutoRotator", "RotateAxis", true, {}, "Auto Rotate"},
      {"VeskTPSAutoRotator", "Space", true, {}, "Auto Rotate"},
      {"Vehicle", "TypeOfVehicle", true, {}, "Vehicle Settings"},
  };
}

}  // namespace

TEST_P(CameraFieldTest, HasItsExactNameGroupAndDefault) {
  ExpectField(GetParam());
}

// Each row becomes a test of its own, so a wrong field fails by itself. FieldRowName must give
// every row a different name, since GoogleTest rejects duplicates within a suite.
INSTANTIATE_TEST_SUITE_P(Fields, CameraFieldTest, ::testing::ValuesIn(Fields()), FieldRowName);

// Looks the methods up by string in the type registry, so renaming one in the class without
// keeping its registered name fails here. Neither method is called.
TEST(CameraRigMethods, SlowMotionEndAndShakeRunByName) {
  const TypeInfo* type = TypeRegistry::Find("CamPivotController");
  ASSERT_NE(type, nullptr);
  EXPECT_NE(type->FindMethod("DisableSlowmotion"), nullptr);
  EXPECT_NE(type->FindMethod("Shake"), nullptr);
}

}  // namespace vesk::test
