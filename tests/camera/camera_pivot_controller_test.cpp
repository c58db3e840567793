// The camera rig as a player meets it: looking around, aiming, arming,
// driving, dying, walls, slow motion and shakes. Expected values come from
// the rig's easing formulas, replayed frame by frame beside the game.
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "camera/camera_fixture.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/renderer.h"
#include "platform/core/time.h"
#include "platform/input/cursor.h"
#include "platform/math/mathf.h"
#include "platform/ui/sprite.h"
#include "support/math_expect.h"

namespace vesk::test {

// ---- start-up ----

class CameraStartUpTest : public CameraFixture, public ::testing::WithParamInterface<bool> {};

// The parameter says whether the build counts as mobile. The player is given a yaw of 30 degrees
// before BuildRig adds the rig, so a rig that started from its own yaw of 0 would fail the rotY
// check.
TEST_P(CameraStartUpTest, FindsCameraAndPlayerTakesPlayerYawAndHoldsCursorOffPhones) {
  const bool mobile = GetParam();
  // The cursor is global state, so it is freed before the rig starts. On the phone case the checks
  // below then show that the rig left it alone.
  Cursor::SetLockState(CursorLockMode::None);
  Cursor::SetVisible(true);
  BuildRig(mobile, 30);

  EXPECT_EQ(rig->mCamera.get(), camera);
  EXPECT_FLOAT_EQ(rig->StartCameraFOV, 60);
  EXPECT_EQ(rig->PlayerTarget.get(), player);
  EXPECT_EQ(rig->IsMobile, mobile);
  EXPECT_NEAR(rig->rotY, 30, 1e-3);
  EXPECT_EQ(Cursor::lockState(), mobile ? CursorLockMode::None : CursorLockMode::Locked);
  EXPECT_EQ(Cursor::visible(), mobile);
}

INSTANTIATE_TEST_SUITE_P(Platforms, CameraStartUpTest, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Phone" : "Desktop"; });

// The old camera goes while the pivot is inactive, and its replacement is a new child of the pivot
// with another name. A reference kept from the first activation, or a lookup by name, would fail
// here.
TEST_F(CameraFixture, EachActivationLooksTheCameraUpAgain) {
  BuildRig();
  pivotObject->SetActive(false);
  DestroyImmediate(camera->gameObject());
  GameObject* replacement = scene().CreateGameObject("Heli Return Camera", pivot());
  auto* newCamera = replacement->AddComponent<Camera>();
  pivotObject->SetActive(true);
  EXPECT_EQ(rig->mCamera.get(), newCamera);
}

TEST_F(CameraFixture, MissingPlayerOrCameraIsReportedOnceAndTheFrameLoopGoesOn) {
  GameObject* lone = scene().CreateGameObject("LonePivot");
  // The capture opens before the component is added so that messages from its first moments count
  // too. Half a second of frames follows, so a message logged per frame would give far more than
  // one.
  LogCapture log;
  auto* loneRig = lone->AddComponent<CamPivotController>();
  Simulate(0.5f);
  EXPECT_EQ(log.Count("no Camera on the pivot"), 1);
  EXPECT_EQ(log.Count("no ThirdPersonController"), 1);
  // Calls from other code must also work on a rig without camera or player. This slow motion is
  // due to end after 1 × 0.4 = 0.4 s of game time. Even at a constant scale of 0.5 that takes 0.8
  // real seconds, well inside the two simulated.
  loneRig->Shake(4);
  loneRig->DoSlowMotion(0.5f, 1);
  Simulate(2);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// ---- look input ----

struct LookCase {
  const char* name;
  float axis;       // RotateVertical held
  bool aiming;      // sensitivity 50 instead of 100
  bool slowMotion;  // DoSlowMotion(0.1, 10) just before
};
void PrintTo(const LookCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraLookTest : public CameraFixture, public ::testing::WithParamInterface<LookCase> {};

// The expected target and pitch are computed beside the rig, in the rig's order: the target moves
// and is clamped first, then the pitch eases toward the new target. Swapping the two would leave
// the expected pitch one frame behind.
TEST_P(CameraLookTest, PitchTargetClampsAndPitchEasesByTheFixedStep) {
  const LookCase& c = GetParam();
  BuildRig();
  player->IsAiming = c.aiming;
  Step();  // the rig sees the aim state in its late pass
  ASSERT_EQ(rig->Aiming, c.aiming);

  float scale = 1;
  if (c.slowMotion) {
    rig->DoSlowMotion(0.1f, 10);
    scale = 0.1f;
  }
  // This is computed once although the scale climbs, because the fixed step stays slowed until the
  // slow motion ends. With a duration of 10 that end is due after 4 s of game time, which the 60
  // frames below do not reach.
  const float fixedStep = 0.02f * scale;
  script.SetAxis("Mouse Y", c.axis);

  float target = rig->rotxtarget;
  float pitch = rig->rotX;
  const float k = c.aiming ? 50.0f : 100.0f;
  for (int frame = 1; frame <= 60; ++frame) {
    Step();
    const float frameDt = dt * scale;
    // Upward input lowers the target. At full sensitivity a frame moves it 100 / 60 × 5 = 8.33
    // degrees, so it meets the limit on the tenth frame; while aiming it takes twenty.
    target = Mathf::Clamp(target - c.axis * k * frameDt * rig->RotationSpeed, -80.0f, 80.0f);
    pitch = Mathf::Lerp(pitch, target, fixedStep * 30);
    // The scale recovers by unscaled time, and only after this frame's look has used the old
    // value.
    if (c.slowMotion) scale = std::min(1.0f, scale + dt / 10);

    ASSERT_NEAR(rig->rotxtarget, target, 1e-3) << "frame " << frame;
    ASSERT_NEAR(rig->rotX, pitch, 1e-3) << "frame " << frame;
    ASSERT_GE(rig->rotxtarget, rig->MinRotation);
    ASSERT_LE(rig->rotxtarget, rig->MaxRotation);
    // DeltaAngle compares modulo a full turn, so a pitch of -80 matches an Euler angle read back
    // as 280.
    ASSERT_NEAR(Mathf::DeltaAngle(pivot()->eulerAngles().x, rig->rotX), 0, 1e-2) << "frame " << frame;
  }
  // Slow motion is left out because its target does not get as far as the limit: with the scale
  // rising from 0.1 to 0.2, the second holds about 0.149 s of game time, which is roughly 74.6
  // degrees.
  if (!c.slowMotion) {
    // One second of full input asks for 500 degrees; the target stops at the limit.
    EXPECT_FLOAT_EQ(rig->rotxtarget, c.axis > 0 ? -80.0f : 80.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraLookTest,
                         ::testing::Values(LookCase{"UpToMinimum", 1, false, false},
                                           LookCase{"DownToMaximum", -1, false, false},
                                           LookCase{"AimingHalfSensitivity", 1, true, false},
                                           LookCase{"SlowMotion", 1, false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CameraFixture, FirstFramesOfLookEaseAtTheDocumentedFactors) {
  // At a 0.02 s step the pitch covers 0.6 of the way each frame; in slow
  // motion at 0.1 the step is 0.002 s and the factor 0.06.
  BuildRig();
  script.SetAxis("Mouse Y", 1);
  Step();
  EXPECT_NEAR(rig->rotxtarget, -100.0f / 60 * 5, 1e-4);
  EXPECT_NEAR(rig->rotX, 0.6f * rig->rotxtarget, 1e-4);

  script.SetAxis("Mouse Y", 0);
  // The pitch has to catch up with its target here, because the expected value below uses the
  // pitch as the starting point of the target as well. At 0.6 of the gap per frame, two seconds
  // leave nothing measurable.
  Settle(2);
  const float before = rig->rotX;
  rig->DoSlowMotion(0.1f, 10);
  script.SetAxis("Mouse Y", 1);
  Step();
  const float target = before - 100.0f * (0.1f / 60) * 5;
  EXPECT_NEAR(rig->rotxtarget, target, 1e-4);
  EXPECT_NEAR(rig->rotX, before + (target - before) * 0.06f, 1e-4);
}

TEST_F(CameraFixture, YawFollowsHorizontalLookUnclamped) {
  BuildRig();
  script.SetAxis("Mouse X", 2);
  Simulate(1);
  // 2 × 100 × 1 s × RotationSpeed 5 = 1000 degrees, well past a full turn.
  EXPECT_NEAR(rig->rotY, 1000, 0.1);
  // 1000 degrees is two full turns and 280 more, so the pivot's angle can match rotY only modulo
  // 360.
  EXPECT_NEAR(Mathf::DeltaAngle(pivot()->eulerAngles().y, rig->rotY), 0, 1e-2);
}

// ---- slow motion ----

TEST_F(CameraFixture, SlowMotionRecoversPerRealSecondAndEndsWhenDisableRuns) {
  BuildRig();
  rig->DoSlowMotion(0.1f, 4);
  // All of these hold before any Step: DoSlowMotion applies the scale at once, shortens the fixed
  // step in proportion (0.02 × 0.1) and schedules the end by name.
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.002f);
  EXPECT_FLOAT_EQ(rig->SlowDownFactor, 0.1f);
  EXPECT_FLOAT_EQ(rig->SlowDownLenght, 4);
  EXPECT_TRUE(rig->IsInvoking("DisableSlowmotion"));

  // The end is due after 4 × 0.4 = 1.6 s of game time, which passes slowly
  // while the scale climbs by 1/4 per real second.
  float scale = 0.1f;
  double gameTime = 0;
  int dueFrame = 0;
  // Adds up game time frame by frame to predict when the end falls due. Each frame counts at its
  // scale before recovery. In real time 0.1t + t²/8 = 1.6 gives t = 3.2 s, so the end comes near
  // frame 192 with the scale at about 0.9.
  for (int frame = 1; dueFrame == 0; ++frame) {
    gameTime += static_cast<double>(scale * dt);
    scale = std::min(1.0f, scale + dt / 4);
    if (gameTime >= 1.6 - 1e-6) dueFrame = frame;
  }

  int endFrame = 0;
  scale = 0.1f;
  for (int frame = 1; frame <= 600 && endFrame == 0; ++frame) {
    Step();
    scale = std::min(1.0f, scale + dt / 4);
    // The end sets the scale straight to 1 instead of letting it finish climbing, so the loop has
    // to leave before comparing with the replayed scale.
    if (!rig->IsInvoking("DisableSlowmotion")) {
      endFrame = frame;
      break;
    }
    ASSERT_NEAR(Time::timeScale(), scale, 1e-4) << "frame " << frame;
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), 0.002f) << "the step stays slowed until the end runs";
    if (frame == 60) {
      EXPECT_NEAR(Time::timeScale(), 0.35f, 1e-4) << "one real second: 0.1 + 1/4";
    }
  }
  // One frame of tolerance, because the replay does not model at which point within a frame the
  // scheduled call runs.
  EXPECT_NEAR(endFrame, dueFrame, 1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_FLOAT_EQ(rig->SlowDownFactor, 1);
  EXPECT_FLOAT_EQ(rig->SlowDownLenght, 1);
}

TEST_F(CameraFixture, LKeyRestartsSlowMotionAndTheEarlierEndNoLongerCutsItShort) {
  BuildRig();
  rig->DoSlowMotion(0.1f, 4);
  Simulate(0.5f);
  // After half a second the scale is 0.1 + 0.5 / 4 = 0.225. Without this climb, the return to 0.1
  // below would prove no restart.
  ASSERT_GT(Time::timeScale(), 0.2f);

  script.SetKey(KeyCode::L, true);
  // The restart happens on release, so the key needs one frame held and one frame up.
  Step();
  script.SetKey(KeyCode::L, false);
  Step();  // released this frame
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.002f);
  EXPECT_FLOAT_EQ(rig->SlowDownFactor, 0.1f);
  EXPECT_FLOAT_EQ(rig->SlowDownLenght, 10);

  // The restart ends 10 × 0.4 = 4 s of game time later, not when the first
  // slow motion's end (1.6 s after it began) falls due.
  const float restartedAt = Time::time();
  int frames = 0;
  // With a length of 10 the scale climbs by 0.1 per real second, and 0.1t + t²/20 = 4 gives 8 s,
  // about 480 frames. The cap of 5000 only keeps a slow motion that does not end from hanging the
  // test.
  while (rig->IsInvoking("DisableSlowmotion") && frames < 5000) {
    Step();
    ++frames;
  }
  EXPECT_GE(Time::time() - restartedAt, 4.0f - 1e-4f);
  // Time::time counts game time, so the last frame can overshoot the due time by no more than its
  // own scaled length, which is below dt.
  EXPECT_LT(Time::time() - restartedAt, 4.0f + dt);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(CameraFixture, WithSlowmotionDisabledNeitherRecoveryNorTheLKeyRun) {
  BuildRig();
  rig->EnableSlowmotion = false;
  // The switch does not block DoSlowMotion itself. The scale then stays at 0.1, so the simulated
  // second is only 0.1 s of game time and the scheduled end at 1.6 s is still far off.
  rig->DoSlowMotion(0.1f, 4);
  Simulate(1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  script.SetKey(KeyCode::L, true);
  Step();
  script.SetKey(KeyCode::L, false);
  Step();
  // Still the length from the call above; the L key would have set 10.
  EXPECT_FLOAT_EQ(rig->SlowDownLenght, 4);
  // Ending by a direct call works even with the switch off, and restores both the scale and the
  // fixed step.
  rig->DisableSlowmotion();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(CameraFixture, SwitchingTheRigOffEndsItsSlowMotion) {
  BuildRig();
  rig->DoSlowMotion(0.1f, 5);
  Step();
  // No Step follows, so time must be restored during the deactivation itself. The scale is global,
  // and an inactive rig would no longer bring it back up.
  pivotObject->SetActive(false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

struct BadSlowMotion {
  const char* name;
  float timescale, duration;
};
void PrintTo(const BadSlowMotion& c, std::ostream* os) {
  *os << c.name;
}

class CameraBadSlowMotionTest : public CameraFixture, public ::testing::WithParamInterface<BadSlowMotion> {};

// A refused call must leave no trace: no changed scale or fixed step and no scheduled end. NaN has
// its own case because every ordered comparison with it is false, so a plain "duration <= 0" check
// would let it through.
TEST_P(CameraBadSlowMotionTest, IsRefusedWithOneMessage) {
  BuildRig();
  // Opened after BuildRig so that only messages from the call and later are counted.
  LogCapture log;
  rig->DoSlowMotion(GetParam().timescale, GetParam().duration);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("DoSlowMotion"));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_FALSE(rig->IsInvoking("DisableSlowmotion"));
  Step();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CameraBadSlowMotionTest,
    ::testing::Values(BadSlowMotion{"ZeroScale", 0, 4}, BadSlowMotion{"NegativeScale", -1, 4},
                      BadSlowMotion{"FastScale", 2, 4}, BadSlowMotion{"ZeroDuration", 0.1f, 0},
                      BadSlowMotion{"NaNDuration", 0.1f, std::numeric_limits<float>::quiet_NaN()},
                      BadSlowMotion{"InfiniteDuration", 0.1f, std::numeric_limits<float>::infinity()}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- pivot follow ----

struct FollowCase {
  const char* name;
  bool driving;
  Vector3 expectedTarget;  // (used when driving; on foot the target is read from the spine)
};
void PrintTo(const FollowCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraFollowTest : public CameraFixture, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CameraFollowTest, PivotCoversHalfTheWayEachFixedStep) {
  dt = 0.02f;  // one fixed step per frame
  BuildRig();
  rig->TargetHeight = 0.3f;
  rig->Y_adjustDriving = 1.2f;
  Vector3 target;
  if (GetParam().driving) {
    Drive(VehicleType::Car, {5, 0, 5}, {0, 90, 0});
    target = GetParam().expectedTarget;
  } else {
    ASSERT_NE(spine, nullptr);
    target = spine->position() + Vector3(0, 0.3f, 0);
  }
  const Vector3 start{10, 5, -10};
  // A start far from the target makes each halving easy to measure. Driving toward (6, 1.2, 5),
  // the pivot should reach (8, 3.1, -2.5) after one step and (7, 2.15, 1.25) after two.
  pivot()->SetPosition(start);
  Step();
  // The expected halving depends on this: a frame with no fixed step would leave the pivot where
  // it was, and one with two would already cover three quarters.
  ASSERT_EQ(world.lastFrame().fixedSteps, 1);
  ExpectNear(pivot()->position(), Vector3::Lerp(start, target, 0.5f), 1e-3f);
  Step();
  ExpectNear(pivot()->position(), Vector3::Lerp(start, target, 0.75f), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraFollowTest,
                         ::testing::Values(FollowCase{"OnFoot", false, {}},
                                           // vehicle (5,0,5) + up × 1.2 + its forward (+x) × 1
                                           FollowCase{"Driving", true, {6, 1.2f, 5}}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- camera placement ----

TEST_F(CameraFixture, ArmedDistanceEasesAndTheCameraUsesLastFramesDistance) {
  BuildRig();
  Settle();
  ASSERT_NEAR(rig->ActualDistance, 3, 1e-3);
  ExpectNear(cameraPosition(), OnFootPosition(3), 1e-3f);

  player->IsArmed = true;
  float expected = rig->ActualDistance;
  for (int frame = 1; frame <= 60; ++frame) {
    // A frame places the camera first and eases the distance afterwards. From 3 toward 1 the first
    // armed frame still shows the camera at 3, while ActualDistance drops by 2 × 5 / 60 to about
    // 2.83.
    const float used = expected;
    Step();
    expected = Mathf::Lerp(expected, 1, dt * 5);
    ASSERT_NEAR(rig->ActualDistance, expected, 1e-4) << "frame " << frame;
    ExpectNear(cameraPosition(), OnFootPosition(used), 1e-3f);
  }
  player->IsArmed = false;
  Step();
  EXPECT_NEAR(rig->ActualDistance, Mathf::Lerp(expected, 3, dt * 5), 1e-4);
}

TEST_F(CameraFixture, AimingPlacesTheCameraAtTheWeaponAndHoldsItOneFrameAfter) {
  // A weapon turned off the pivot's axes, with an offset on each of its own
  // axes: the x and y parts go along the weapon's right and up, the z part
  // along the pivot's forward.
  BuildRig();
  Weapon* weapon = GiveWeapon(WeaponAimMode::CameraApproach, {20, 35, 10});
  weapon->CameraAimingPosition = {0.15f, 0.1f, -0.2f};
  Settle();
  Transform* w = weapon->transform();
  // These two checks protect the test itself: if the weapon's axes lined up with the pivot's, an
  // offset applied along the wrong set would go unnoticed.
  ASSERT_GT((w->right() - pivot()->right()).magnitude(), 0.3f);
  ASSERT_GT((w->up() - pivot()->up()).magnitude(), 0.2f);
  // Evaluated afresh at each check, since it depends on the current poses of the weapon and the
  // pivot.
  auto aimPosition = [&] {
    return w->position() + w->right() * 0.15f + w->up() * 0.1f + pivot()->forward() * -0.2f;
  };

  player->IsAiming = true;
  Step();
  ExpectNear(cameraPosition(), aimPosition(), 1e-3f);
  // The view narrows by a quarter of the remaining gap per frame (15 / 60), so the first aiming
  // frame gives 52.5. On the way back the share is a sixth.
  float fov = Mathf::Lerp(60, 30, dt * 15);
  EXPECT_NEAR(camera->fieldOfView, fov, 1e-3);
  for (int i = 0; i < 30; ++i) {
    Step();
    fov = Mathf::Lerp(fov, 30, dt * 15);
  }
  EXPECT_NEAR(camera->fieldOfView, fov, 1e-3);
  ExpectNear(cameraPosition(), aimPosition(), 1e-3f);

  player->IsAiming = false;
  Step();
  ExpectNear(cameraPosition(), aimPosition(), 1e-3f);  // the first frame after aiming
  EXPECT_NEAR(camera->fieldOfView, Mathf::Lerp(fov, 60, dt * 10), 1e-3);

  // Read before the Step, because the placement uses the distance left by the previous frame.
  const float distance = rig->ActualDistance;
  Step();
  ExpectNear(cameraPosition(), OnFootPosition(distance), 1e-3f);
}

// Hiding needs both the scope aim mode and a scope picture; each of the other two cases lacks one
// of them.
struct ScopeCase {
  const char* name;
  WeaponAimMode mode;
  bool picture;
  bool hides;
};
void PrintTo(const ScopeCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraScopeTest : public CameraFixture, public ::testing::WithParamInterface<ScopeCase> {};

// Through a scope the eye sits at the eyepiece: the held weapon (a flash fired from it too) and the
// arms are not drawn while the scope is up, and come back when it comes down or the rig goes off.
TEST_P(CameraScopeTest, TheScopeHidesTheHeldWeaponAndTheArmsWhileItIsUp) {
  BuildRig(false, 0,
           {"Hips", "Spine", "Chest", "UpperChest", "RightShoulder", "RightUpperArm", "RightLowerArm"});
  auto shape = [&](const char* name, Transform* parent) {
    GameObject* go = scene().CreateGameObject(name, parent);
    go->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("box");
    return go->AddComponent<MeshRenderer>();
  };
  Transform* arm = playerObject->transform()->Find("Hips/Spine/Chest/UpperChest/RightShoulder/RightUpperArm");
  // Confirms that the animator's bone map leads to the same transform the test hangs its forearm
  // shape under; otherwise the arm checks would look at the wrong branch.
  ASSERT_EQ(animator->GetBoneTransform(HumanBodyBones::RightUpperArm), arm);
  MeshRenderer* forearm = shape("RightLowerArmShape", arm->Find("RightLowerArm"));
  // UpperChest is the parent of the shoulder, so hiding from there down would take this shape too.
  // It shows that the hiding starts lower, at the arm.
  MeshRenderer* chest = shape("ChestShape", spine);
  Weapon* weapon = GiveWeapon(GetParam().mode);
  if (GetParam().picture) weapon->ScopeTexture = Sprite::Create(512, 512, "scope");
  MeshRenderer* barrel = shape("Barrel", weapon->transform());
  Settle();
  const bool hides = GetParam().hides;

  player->IsAiming = true;
  Step();
  EXPECT_EQ(barrel->enabled(), !hides);
  EXPECT_EQ(forearm->enabled(), !hides);
  EXPECT_TRUE(chest->enabled()) << "only the weapon and the arms stand before the eye";
  // This renderer appears while the scope is already up, so a list of parts gathered only when
  // aiming began would miss it. It must also be among those restored afterwards.
  MeshRenderer* flash = shape("Muzzle Flash", weapon->transform());  // a shot through the scope
  Step();
  EXPECT_EQ(flash->enabled(), !hides);

  player->IsAiming = false;
  Step();
  for (MeshRenderer* r : {barrel, forearm, chest, flash}) EXPECT_TRUE(r->enabled()) << r->name();

  player->IsAiming = true;
  Step();
  EXPECT_EQ(barrel->enabled(), !hides);
  // Checked without a Step: a disabled rig gets no later frame in which to turn the renderers back
  // on.
  rig->SetEnabled(false);  // boarding the helicopter switches the rig off
  for (MeshRenderer* r : {barrel, forearm, flash}) EXPECT_TRUE(r->enabled()) << r->name();
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, CameraScopeTest,
    ::testing::Values(ScopeCase{"ScopeWithItsPicture", WeaponAimMode::Scope, true, true},
                      ScopeCase{"ScopeWithoutAPicture", WeaponAimMode::Scope, false, false},
                      ScopeCase{"OverTheShoulder", WeaponAimMode::CameraApproach, true, false}),
    [](const auto& param) { return std::string(param.param.name); });

struct NoAimCase {
  const char* name;
  bool weapon;
};
void PrintTo(const NoAimCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraNoAimTest : public CameraFixture, public ::testing::WithParamInterface<NoAimCase> {};

// One case has no weapon and stays unarmed; the other holds a weapon whose mode is None, so the
// distance has eased toward 1. Reading ActualDistance each frame lets one expectation serve both.
TEST_P(CameraNoAimTest, AimingWithoutAnAimCapableWeaponKeepsTheCameraBehind) {
  BuildRig();
  if (GetParam().weapon) GiveWeapon(WeaponAimMode::None);
  Settle();
  player->IsAiming = true;
  for (int i = 0; i < 3; ++i) {
    const float distance = rig->ActualDistance;
    Step();
    ExpectNear(cameraPosition(), OnFootPosition(distance), 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 60, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraNoAimTest,
                         ::testing::Values(NoAimCase{"NoWeapon", false}, NoAimCase{"AimModeNone", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CameraFixture, DeathViewCircleTheBodyFromOneMetreAside) {
  BuildRig();
  Settle();
  player->IsDead = true;
  const float pitchTarget = rig->rotxtarget;
  script.SetAxis("Mouse Y", 1);
  // A single frame must put the pivot right on the spine, without the halfway easing used for the
  // living. The camera then stands at the full Distance, not the eased ActualDistance, and turns
  // to face the body because it is one metre off the pivot's axis.
  Step();
  ASSERT_NE(spine, nullptr);
  const Vector3 spineAt = spine->position();
  Transform* p = pivot();
  ExpectNear(p->position(), spineAt, 1e-3f);
  ExpectNear(cameraPosition(), spineAt - p->forward() * rig->Distance + p->right() * 1.0f, 1e-3f);
  ExpectNear(camera->transform()->forward(), (spineAt - cameraPosition()).normalized(), 1e-3f);
  EXPECT_FLOAT_EQ(rig->rotxtarget, pitchTarget) << "the dead do not look around";
}

struct DrivingCase {
  const char* name;
  VehicleType type;
  float distance;
};
void PrintTo(const DrivingCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraDrivingTest : public CameraFixture, public ::testing::WithParamInterface<DrivingCase> {};

TEST_P(CameraDrivingTest, CameraSitsAtTheVehiclesDistance) {
  BuildRig();
  rig->X_adjustDriving = 0.5f;
  rig->Y_adjustDriving = 1.2f;
  Drive(GetParam().type, {0, 0, 0}, {0, 0, 0});
  // At the on-foot easing of 5 × dt, a change from 3 to 7 would still be about 0.02 short after
  // one second, beyond the tolerance. The vehicle's distance must therefore apply without that
  // easing.
  Settle(1);
  Transform* p = pivot();
  ExpectNear(cameraPosition(),
             p->position() - p->forward() * GetParam().distance + p->right() * 0.5f + p->up() * 1.2f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, CameraDrivingTest,
                         ::testing::Values(DrivingCase{"Car", VehicleType::Car, 7},
                                           DrivingCase{"Motorcycle", VehicleType::Motorcycle, 5}),
                         [](const auto& param) { return std::string(param.param.name); });

struct WallCase {
  const char* name;
  const char* layer;
  bool trigger;
  bool blocks;
};
void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraWallTest : public CameraFixture, public ::testing::WithParamInterface<WallCase> {};

TEST_P(CameraWallTest, WallBetweenPivotAndCameraPullsTheCameraInFront) {
  const WallCase& c = GetParam();
  BuildRig();
  Settle();
  const Vector3 free = cameraPosition();
  Transform* p = pivot();
  // Makes sure the unobstructed camera is well beyond the wall's place, so that the wall really
  // lies between the two.
  ASSERT_LT(free.z, p->position().z - 2.5f);

  // A wall whose pivot-side face is 1.5 m behind the pivot.
  const float face = p->position().z - 1.5f;
  // The box is centred, so moving it back by half its 0.5 depth puts its near side exactly at
  // `face`.
  Wall({0, 1.5f, face - 0.25f}, {6, 4, 0.5f}, c.layer, c.trigger);
  Step();

  if (!c.blocks) {
    ExpectNear(cameraPosition(), free, 1e-3f);
    return;
  }
  // The cast starts at half the shoulder offset and runs to the unobstructed camera position. The
  // wall is square to z, so the share of the way to the hit follows from z alone: 1.5 of 3 metres
  // gives t = 0.5.
  const Vector3 start = p->position() + p->right() * (rig->X_adjust / 2) + p->up() * (rig->Y_adjust / 2);
  const float t = (start.z - face) / (start.z - free.z);
  const Vector3 hit = start + (free - start) * t;
  // In front of the wall by the near plane's reach, so the plane does not cut into it.
  ExpectNear(cameraPosition(), hit + Vector3(0, 0, CamPivotController::NearPlaneReach(*camera)), 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Walls, CameraWallTest,
                         ::testing::Values(WallCase{"WallLayer", "Walls", false, true},
                                           WallCase{"LayerOutsideMask", "Terrain", false, false},
                                           WallCase{"Trigger", "Walls", true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- driving swing-back ----

TEST_F(CameraFixture, SwingsBehindTheVehicleThreeSecondsAfterLastLookInput) {
  BuildRig();
  Drive(VehicleType::Car, {0, 0, 0}, {10, 90, 0});
  Simulate(2.9f);
  EXPECT_FALSE(rig->VehicleCameraAutoRotation);
  EXPECT_FLOAT_EQ(rig->rotY, 0);

  // Continues the count from the 174 frames already simulated, so the total covers the whole wait.
  int frames = static_cast<int>(2.9f / dt + 0.5f);
  while (!rig->VehicleCameraAutoRotation && frames < 400) {
    Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 180, 1) << "3 s of frames at 60 per second";
  EXPECT_FLOAT_EQ(rig->CurrentTimeToAutoRotation, 0);

  // The first swing frame moves the angles; the pivot shows them a frame later.
  Step();
  // Yaw closes 2 × dt of its gap and the pitch target 5 × dt: 90 / 60 × 2 = 3 degrees and 10 / 60
  // × 5 = 0.83. The swing moves rotxtarget, and rotX follows through the usual easing.
  EXPECT_NEAR(rig->rotY, 90 * dt * 2, 1e-3);
  EXPECT_NEAR(rig->rotxtarget, 10 * dt * 5, 1e-3);
  EXPECT_NEAR(Mathf::DeltaAngle(pivot()->eulerAngles().y, 0), 0, 1e-2);
  const float swung = rig->rotY;
  Step();
  EXPECT_NEAR(Mathf::DeltaAngle(pivot()->eulerAngles().y, swung), 0, 1e-2);

  Simulate(5);
  EXPECT_NEAR(rig->rotY, 90, 0.1);
  EXPECT_NEAR(rig->rotX, 10, 0.1);

  // Any look input stops the swing and restarts the count.
  script.SetAxis("Mouse X", 0.5f);
  Step();
  EXPECT_FALSE(rig->VehicleCameraAutoRotation);
  // The count is cleared and then advanced within the same frame, so it reads one frame's time,
  // not zero.
  EXPECT_NEAR(rig->CurrentTimeToAutoRotation, dt, 1e-6);
  script.SetAxis("Mouse X", 0);
  const float yaw = rig->rotY;
  // Stays below the three-second wait, so the yaw must hold exactly where the input left it.
  Simulate(2.5f);
  EXPECT_FALSE(rig->VehicleCameraAutoRotation);
  EXPECT_FLOAT_EQ(rig->rotY, yaw);
}

TEST_F(CameraFixture, OnFootTheRigNeverSwingsBack) {
  BuildRig();
  // Longer than the wait used while driving; on foot the count does not even start.
  Simulate(4);
  EXPECT_FALSE(rig->VehicleCameraAutoRotation);
  EXPECT_FLOAT_EQ(rig->CurrentTimeToAutoRotation, 0);
}

// ---- shake ----

class CameraShakeTest : public CameraFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CameraShakeTest, KicksThePitchAndEasesItOutWhenEnabled) {
  BuildRig();
  rig->CameraShakeWhenShooting = GetParam();
  Settle(1);
  rig->Shake(4);
  const float kick = GetParam() ? 0.5f * 4 : 0;
  // The kick goes into rotX at once and leaves the target alone, so the normal pitch easing
  // removes it: 0.5 × 4 = 2 degrees, of which 0.4, or 0.8 degrees, remains after one frame.
  // Switched off, the call changes nothing.
  EXPECT_FLOAT_EQ(rig->rotX, kick);
  EXPECT_FLOAT_EQ(rig->rotxtarget, 0);
  Step();
  EXPECT_NEAR(rig->rotX, kick * 0.4f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Switch, CameraShakeTest, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "On" : "Off"; });

}  // namespace vesk::test
