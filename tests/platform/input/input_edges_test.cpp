// Button and key edges last exactly one frame at any frame rate, and the
// fixed steps of the next frame read the same edge as the frame's Update.
#include <gtest/gtest.h>

#include <vector>

#include "input_fixture.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "support/world_fixture.h"

namespace vesk {

// Notes in which frames Update and FixedUpdate saw the Jump edges.
class EdgeProbe : public Behaviour {
  VESK_COMPONENT(EdgeProbe, Behaviour)
 public:
  std::vector<int> down, up, held, keyDown, fixedDown;
  void Update() override {
    if (Input::GetButtonDown("Jump")) down.push_back(Time::frameCount());
    if (Input::GetButtonUp("Jump")) up.push_back(Time::frameCount());
    if (Input::GetButton("Jump")) held.push_back(Time::frameCount());
    if (Input::GetKeyDown(KeyCode::Space)) keyDown.push_back(Time::frameCount());
  }
  void FixedUpdate() override {
    if (Input::GetButtonDown("Jump")) fixedDown.push_back(Time::frameCount());
  }
};
VESK_REGISTER(EdgeProbe)

namespace {

class EdgeTest : public test::InputFixture, public ::testing::WithParamInterface<float> {
 protected:
  EdgeTest() {
    dt = GetParam();
    Bind({test::KeyAxis("Jump", {KeyCode::Space, KeyCode::JoystickButton0})});
    probe = world.activeScene().CreateGameObject("probe")->AddComponent<EdgeProbe>();
  }
  EdgeProbe* probe = nullptr;
};

TEST_P(EdgeTest, PressAndReleaseGiveOneFrameEdges) {
  Step(3);
  script.SetKey(KeyCode::Space, true);
  Step(1);  // frame 3: the press is polled
  const int pressFrame = 3;
  Step(1);  // frame 4: its fixed steps still see the edge of frame 3
  const int stepsAfterPress = world.lastFrame().fixedSteps;
  Step(3);
  script.SetKey(KeyCode::Space, false);
  Step(4);  // frame 8: the release is polled

  EXPECT_EQ(probe->down, std::vector<int>{pressFrame});
  EXPECT_EQ(probe->keyDown, std::vector<int>{pressFrame});
  EXPECT_EQ(probe->up, std::vector<int>{8});
  EXPECT_EQ(probe->held, (std::vector<int>{3, 4, 5, 6, 7}));
  // Every fixed step of the frame after the press reads the press, none later.
  EXPECT_EQ(probe->fixedDown, std::vector<int>(static_cast<size_t>(stepsAfterPress), pressFrame + 1));
}

TEST_P(EdgeTest, TapBetweenTwoFramesIsHeldForOneFrame) {
  Step(2);
  script.SetKey(KeyCode::Space, true);
  script.SetKey(KeyCode::Space, false);
  Step(3);
  EXPECT_EQ(probe->down, std::vector<int>{2});
  EXPECT_EQ(probe->held, std::vector<int>{2});
  EXPECT_EQ(probe->up, std::vector<int>{3});
}

TEST_P(EdgeTest, KeyAndPadOnOneNameGiveOneEdge) {
  script.SetKey(KeyCode::Space, true);
  Step(2);
  script.SetGamepadButton(0, true);  // a second source while already held: no new edge
  Step(2);
  script.SetKey(KeyCode::Space, false);
  Step(2);  // pad still holds
  script.SetGamepadButton(0, false);
  Step(2);
  EXPECT_EQ(probe->down, std::vector<int>{0});
  EXPECT_EQ(probe->up, std::vector<int>{6});
}

INSTANTIATE_TEST_SUITE_P(FrameRates, EdgeTest,
                         ::testing::Values(1.0f / 240, 1.0f / 144, 1.0f / 60, 1.0f / 30, 0.1f),
                         [](const ::testing::TestParamInfo<float>& param) {
                           return std::to_string(static_cast<int>(1.0f / param.param + 0.5f)) + "fps";
                         });

class InputEdges : public test::WorldFixture {};

TEST_F(InputEdges, LowFrameRateShowsThePressToEveryFixedStepOfTheNextFrame) {
  // At 10 fps five physics steps run per frame; all of them see the press once.
  auto& input = *world.GetSubsystem<InputSystem>();
  InputBindings b;
  b.Add(test::KeyAxis("Jump", {KeyCode::Space}));
  input.SetBindings(b);
  auto* probe = world.activeScene().CreateGameObject("probe")->AddComponent<EdgeProbe>();
  world.Tick(0.1f);
  input.scripted()->SetKey(KeyCode::Space, true);
  world.Tick(0.1f);
  world.Tick(0.1f);
  world.Tick(0.1f);
  EXPECT_EQ(probe->fixedDown, std::vector<int>(5, 2));
}

TEST_F(InputEdges, MouseButtonEdges) {
  auto& input = *world.GetSubsystem<InputSystem>();
  input.SetBindings(InputBindings());
  input.scripted()->SetMouseButton(1, true);
  world.Tick(0.016f);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
  EXPECT_TRUE(Input::anyKeyDown());
  world.Tick(0.016f);
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());
  input.scripted()->SetMouseButton(1, false);
  world.Tick(0.016f);
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::anyKey());
}

}  // namespace
}  // namespace vesk
