// The camera rig as the hand and the walls meet it: a mouse or a finger
// moving at the same speed turns the view by the same angle at any frame
// rate (and slower in slow motion), and no wall ever stands between the
// character and the camera, on foot with the back to the wall or driving.
#include <ostream>
#include <string>

#include "camera_fixture.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/pointer_event.h"
#include "support/math_expect.h"

namespace vesk::test {

namespace {

/// Hand speed of the look tests, pixels per second of real time.
constexpr float kHandSpeed = 240;

}  // namespace

// ---- look speed follows the hand, not the frame rate ----

struct LookRateCase {
  const char* name;
  float hz;
  bool touch;
};
void PrintTo(const LookRateCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraLookRateTest : public CameraFixture, public ::testing::WithParamInterface<LookRateCase> {
 protected:
  /// Moves the mouse (or the finger on the look area) at kHandSpeed to the right for `seconds`
  /// of real time; returns the yaw turned.
  float TurnFor(float seconds) {
    const float start = rig->rotY;
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
      if (GetParam().touch) {
        fingerX_ += kHandSpeed * dt;
        script.SetPointer(0, PointerPhase::Move, fingerX_, 300);
      } else {
        script.MoveMouse(kHandSpeed * dt, 0);
      }
      Step();
    }
    return rig->rotY - start;
  }
  void PutFingerDown() {
    fingerX_ = 700;
    script.SetPointer(0, PointerPhase::Down, fingerX_, 300);
    Step();
  }
  float fingerX_ = 0;
};

TEST_P(CameraLookRateTest, TheSameHandSpeedTurnsTheSameAngleAtAnyFrameRate) {
  const LookRateCase c = GetParam();
  BuildRig(c.touch);
  dt = 1.0f / c.hz;
  if (c.touch) PutFingerDown();
  // Mouse: 240 px × 0.1 per pixel per 1/60 s, × 100 × RotationSpeed 5 per second of game time.
  // Touch: 240 px / 5 per 1/60 s, × 100 × 5.
  const float perSecond = c.touch ? kHandSpeed / 5 / 60 * 100 * 5 : kHandSpeed * 0.1f / 60 * 100 * 5;
  EXPECT_NEAR(TurnFor(1.0f), perSecond, perSecond * 0.01f);

  // In slow motion the same hand turns the view as slowly as the game runs.
  rig->DoSlowMotion(0.1f, 1000);
  float expected = 0, scale = 0.1f;
  const int frames = static_cast<int>(1.0f / dt + 0.5f);
  for (int i = 0; i < frames; ++i) {
    expected += perSecond * scale * dt;
    scale += dt / 1000;
  }
  EXPECT_NEAR(TurnFor(1.0f), expected, expected * 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Rates, CameraLookRateTest,
                         ::testing::Values(LookRateCase{"Mouse30Hz", 30, false},
                                           LookRateCase{"Mouse60Hz", 60, false},
                                           LookRateCase{"Mouse144Hz", 144, false},
                                           LookRateCase{"Touch30Hz", 30, true},
                                           LookRateCase{"Touch144Hz", 144, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CameraFixture, TheWheelStaysACountOfNotchesPerFrame) {
  // Weapon switching compares one frame's wheel value with ±0.05: a notch
  // must read the same at any frame rate.
  BuildRig();
  for (float hz : {30.0f, 144.0f}) {
    dt = 1.0f / hz;
    script.Scroll(1);
    Step();
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.1f, 1e-6f) << hz << " Hz";
  }
}

TEST_F(CameraFixture, WhileThePlayerLiesDeadTheLookStopsButSlowMotionStillRecovers) {
  BuildRig();
  Settle(1);
  player->IsDead = true;
  rig->DoSlowMotion(0.1f, 4);
  const float yaw = rig->rotY;
  script.SetAxis("Mouse X", 1);
  Simulate(1);
  EXPECT_FLOAT_EQ(rig->rotY, yaw);
  // One real second: 0.1 + 1/4.
  EXPECT_NEAR(Time::timeScale(), 0.35f, 1e-3f);
}

// ---- the wall test ----

TEST_F(CameraFixture, TurningWithTheBackToAWallNeverPutsTheCameraBehindIt) {
  // The character stands 0.3 m in front of a wall, facing away from it, and
  // the view turns a full circle: the shoulder point the wall test starts
  // from swings into the wall on part of the turn.
  BuildRig(false, 180);
  Settle();
  const float face = pivot()->position().z + 0.3f;
  Wall({0, 1.5f, face + 0.25f}, {20, 4, 0.5f});
  script.SetAxis("Mouse X", 0.3f);
  const float start = rig->rotY;
  int frames = 0;
  while (rig->rotY < start + 360 && frames < 1000) {
    Step();
    ++frames;
    ASSERT_LT(cameraPosition().z, face + 1e-3f)
        << "camera behind the wall at yaw " << rig->rotY << " (frame " << frames << ")";
  }
  EXPECT_GT(frames, 100);
}

struct DrivingWallCase {
  const char* name;
  const char* layer;
  bool blocks;
};
void PrintTo(const DrivingWallCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraDrivingWallTest : public CameraFixture, public ::testing::WithParamInterface<DrivingWallCase> {};

TEST_P(CameraDrivingWallTest, WhileDrivingTheCastStartsAtThePivotAndUsesTheDrivingLayers) {
  const DrivingWallCase& c = GetParam();
  BuildRig();
  // Distinct layers on foot and driving, and a driving offset to the side:
  // a cast from the on-foot shoulder point would meet the wall elsewhere.
  rig->CameraCollisionLayer = LayerMask::GetMask({"Walls"});
  rig->CameraCollisionDrivingLayer = LayerMask::GetMask({"Terrain"});
  rig->X_adjustDriving = 1.5f;
  rig->Y_adjustDriving = 1.0f;
  Drive(VehicleType::Car, {3, 0, 2}, {0, 0, 0});
  Settle(2);
  const Vector3 free = cameraPosition();
  const Vector3 from = pivot()->position();
  ASSERT_LT(free.z, from.z - 5);

  const float face = from.z - 3;
  Wall({3, 1.5f, face - 0.25f}, {20, 6, 0.5f}, c.layer);
  Step();
  if (!c.blocks) {
    ExpectNear(cameraPosition(), free, 1e-3f);
    return;
  }
  const float t = (from.z - face) / (from.z - free.z);
  ExpectNear(cameraPosition(),
             from + (free - from) * t + Vector3(0, 0, CamPivotController::NearPlaneReach(*camera)), 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Layers, CameraDrivingWallTest,
                         ::testing::Values(DrivingWallCase{"DrivingLayerBlocks", "Terrain", true},
                                           DrivingWallCase{"OnFootLayerDoesNot", "Walls", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace vesk::test
