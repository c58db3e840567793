// The shipped camera rig in the shipped Playground, as a player notices it: how far a mouse
// flick turns the view.
#include <gtest/gtest.h>

#include <string>

#include "camera/cam_pivot_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/scene_file.h"
#include "platform/math/mathf.h"
#include "support/shipped_assets.h"

namespace vesk::test {
namespace {

class CameraFeelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.loaded) << project.error;
    ASSERT_TRUE(UseShippedBindings(world));
    SceneFile::RegisterPath("Playground", VESK_SOURCE_DIR "/assets/scenes/Playground.json");
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Playground", &error)) << error;
    rig = FindObjectOfType<CamPivotController>();
    ASSERT_NE(rig, nullptr);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  ScriptedInputDevice& script() { return *world.GetSubsystem<InputSystem>()->scripted(); }

  LogCapture log{true};
  ShippedProject project;
  World world;
  float dt = 1.0f / 60.0f;
  CamPivotController* rig = nullptr;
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

}  // namespace
}  // namespace vesk::test
