// The shipped camera rig and character in the shipped Playground, as a player notices them: how
// far a mouse flick turns the view, the near plane kept out of the ground and the walls (lying
// dead, backed against a wall), and a knock-down that never swings the character round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "camera/cam_pivot_controller.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/scene_file.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "player/third_person_controller.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"

namespace vesk::test {
namespace {

class CameraFeelTest : public WorldFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.loaded) << project.error;
    ASSERT_TRUE(UseShippedBindings(world));
    SceneFile::RegisterPath("Playground", VESK_SOURCE_DIR "/assets/scenes/Playground.json");
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Playground", &error)) << error;
    rig = FindObjectOfType<CamPivotController>();
    player = FindObjectOfType<ThirdPersonController>();
    ASSERT_TRUE(rig && player && rig->mCamera);
  }
  /// How far the camera is from the nearest surface that blocks it on foot, up to 1 m.
  float Clearance() const {
    const Vector3 at = rig->mCamera->transform()->position();
    float nearest = 1.0f;
    for (Collider* c :
         Physics::OverlapSphere(at, 1.0f, rig->CameraCollisionLayer, QueryTriggerInteraction::Ignore))
      nearest = std::min(nearest, (c->ClosestPoint(at) - at).magnitude());
    return nearest;
  }
  float Reach() const { return CamPivotController::NearPlaneReach(*rig->mCamera); }
  ScriptedInputDevice& script() { return *world.GetSubsystem<InputSystem>()->scripted(); }

  LogCapture log{true};
  ShippedProject project;
  CamPivotController* rig = nullptr;
  ThirdPersonController* player = nullptr;
};

struct FlickCase {
  const char* name;
  float dt;
  int frames;  // the flick spread over this many frames
};

class MouseFlickTest : public CameraFeelTest, public ::testing::WithParamInterface<FlickCase> {};

// A player's usual 0.1-0.3 degrees a pixel: a 100 px flick turns the view by about 20 degrees,
// by the mouse's own sensitivity, at any frame rate.
TEST_P(MouseFlickTest, AHundredPixelFlickTurnsTheViewByAboutTwentyDegrees) {
  dt = GetParam().dt;
  Step(60);
  Transform* pivot = rig->transform();
  const float before = pivot->eulerAngles().y;
  const int frames = GetParam().frames;
  for (int i = 0; i < frames; ++i) {
    script().MoveMouse(100.0f / static_cast<float>(frames), 0);
    Step();
  }
  Step();
  const float turned = Mathf::DeltaAngle(before, pivot->eulerAngles().y);
  EXPECT_GE(turned, 8.0f);
  EXPECT_LE(turned, 35.0f);
  EXPECT_NEAR(turned, 20.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Rates, MouseFlickTest,
                         ::testing::Values(FlickCase{"OneFrameAt60Hz", 1.0f / 60.0f, 1},
                                           FlickCase{"FiveFramesAt60Hz", 1.0f / 60.0f, 5},
                                           FlickCase{"TwelveFramesAt144Hz", 1.0f / 144.0f, 12}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CameraFeelTest, LyingDeadTheDeathViewKeepsTheNearPlaneOutOfTheGround) {
  Step(60);
  player->Health = 0;
  float worst = 1, lowest = 10;
  for (int i = 0; i < 60 * 4; ++i) {
    Step();
    if (!player->IsDead) continue;
    worst = std::min(worst, Clearance());
    lowest = std::min(lowest, rig->mCamera->transform()->position().y);
  }
  ASSERT_TRUE(player->IsDead);
  std::printf("death view: camera at least %.3f m from the ground (%.3f m high), near plane reach %.3f m\n",
              static_cast<double>(worst), static_cast<double>(lowest), static_cast<double>(Reach()));
  EXPECT_GE(worst, Reach() - 2e-3f);
  EXPECT_GE(lowest, Reach() - 2e-3f);
}

TEST_F(CameraFeelTest, BackedAgainstAWallTheCameraKeepsTheNearPlaneOutOfIt) {
  // The Playground's wall runs along x from z = 11.75 to 12.25; the character stands just past it,
  // facing away, and walks back into it.
  player->transform()->SetPosition({0, 0, 12.7f});
  Step(90);
  script().SetKey(KeyCode::S, true);
  float worst = 1;
  for (int i = 0; i < 90; ++i) {
    Step();
    worst = std::min(worst, Clearance());
  }
  const float z = rig->mCamera->transform()->position().z;
  std::printf("wall view: camera at least %.3f m from the wall, near plane reach %.3f m\n",
              static_cast<double>(worst), static_cast<double>(Reach()));
  EXPECT_GT(z, 12.25f) << "the camera stays on the character's side of the wall";
  EXPECT_GE(worst, Reach() - 2e-3f);
}

// A knock-down (key G) starts with the body upright, its hips under its head: the character keeps
// its facing instead of swinging round and back while the body begins to fall.
TEST_F(CameraFeelTest, AKnockDownNeverSwingsTheCharacterRound) {
  Step(60);
  Transform* t = player->transform();
  float yaw = t->eulerAngles().y, worst = 0;
  script().SetKey(KeyCode::G, true);
  Step();
  script().SetKey(KeyCode::G, false);
  for (int i = 0; i < 60 * 3; ++i) {
    Step();
    worst = std::max(worst, std::fabs(Mathf::DeltaAngle(yaw, t->eulerAngles().y)));
    yaw = t->eulerAngles().y;
  }
  std::printf("knock-down: largest turn in one frame %.1f degrees\n", static_cast<double>(worst));
  EXPECT_LT(worst, 90.0f);
}

}  // namespace
}  // namespace vesk::test
