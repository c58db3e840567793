// Press feedback of the on-screen controls: pressed buttons and the stick
// brighten and grow, released ones fade back, on unscaled time.
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "hud/mobile_hud_animation.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace vesk::test {

// Runs the HUD animation component on a built phone scene and compares control scales and colours
// with an easing model computed in the test. SetUp attaches the component to the touch canvas and
// hands it the stick and three special buttons; the tests then press controls, step frames and
// read the images back. After() repeats the per-frame easing, so a check can follow an exact
// number of frames. Longer simulated spans instead check where the values settle.
class MobileHudAnimationTest : public GameFixture {
 protected:
  void SetUp() override {
    Build({.mobile = true});
    // On the touch-control canvas, whose panels sit under an offset parent.
    GameObject* canvas = mobilePanel->transform()->parent()->gameObject();
    canvas->GetComponent<RectTransform>()->anchoredPosition = {25, 12};
    animation = canvas->AddComponent<MobileHUDAnimation>();
    // These references are filled before a test takes its first Step; one test clears two of them
    // again to provoke the warnings.
    animation->Joystick = stick;
    animation->RunButton = ImageOf("RunButton");
    animation->RunButtonRight = ImageOf("RightRunButton");
    animation->PickupButton = ImageOf("WeaponButton");
    stickImage = stick->gameObject()->GetComponent<Image>();
  }

  Image* ImageOf(const std::string& button) {
    return buttons.at(button)->gameObject()->GetComponent<Image>();
  }
  // Reads x alone, so growth on the other axis needs its own check, as the held-button test does
  // for y.
  static float ScaleOf(const Image* image) { return image->transform()->localScale().x; }
  /// Where a control's value is after `frames` frames of easing from `from` toward `to` at 3 per second.
  float After(int frames, float from, float to) const {
    float v = from;
    // Each frame closes the fraction 3 * dt of the gap that is left. With dt at 1/60 that is 5
    // percent: easing from 1.0 to 1.15 gives 1.0075 after one frame and 1.014625 after two.
    for (int i = 0; i < frames; ++i) v += (to - v) * 3.0f * dt;
    return v;
  }

  MobileHUDAnimation* animation = nullptr;
  Image* stickImage = nullptr;
};

TEST_F(MobileHudAnimationTest, FindsTheActiveButtonsInHierarchyOrderWithTheirImages) {
  buttons.at("BrakeButton")->gameObject()->SetActive(false);
  Step();
  std::vector<std::string> expected = OnFootButtonNames();
  for (const std::string& name : DrivingButtonNames())
    if (name != "BrakeButton") expected.push_back(name);
  // Asserted, not merely expected, because the loop below indexes both lists up to the expected
  // size.
  ASSERT_EQ(animation->MobileButtons.size(), expected.size());
  ASSERT_EQ(animation->ImageButtons.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(animation->MobileButtons[i]->name(), expected[i]);
    EXPECT_EQ(animation->ImageButtons[i].get(), ImageOf(expected[i]));
  }
  EXPECT_EQ(animation->JoystickImage.get(), stickImage);
}

TEST_F(MobileHudAnimationTest, HeldButtonBrightensAndGrowsThenFadesBackAfterRelease) {
  Image* jump = ImageOf("JumpButton");
  Image* roll = ImageOf("RollButton");
  Step();
  const float alpha0 = jump->color.a;  // eased from the default white since the first frame
  Press("JumpButton");
  Step();
  EXPECT_NEAR(ScaleOf(jump), After(1, 1.0f, 1.15f), 1e-5f);
  EXPECT_NEAR(jump->color.a, After(1, alpha0, 1.0f), 1e-5f);
  Simulate(3.0f);
  EXPECT_NEAR(ScaleOf(jump), 1.15f, 1e-3f);
  EXPECT_NEAR(jump->color.a, 1.0f, 1e-3f);
  EXPECT_NEAR(jump->transform()->localScale().y, 1.15f, 1e-3f);
  // The others rest at half-transparent white and scale 1.
  EXPECT_NEAR(roll->color.a, 0.5f, 1e-3f);
  EXPECT_NEAR(ScaleOf(roll), 1.0f, 1e-5f);

  Release("JumpButton");
  Step();
  // The model starts from exactly 1.15 while the real scale has only come close to it, hence a
  // wider tolerance than in the check after the press.
  EXPECT_NEAR(ScaleOf(jump), After(1, 1.15f, 1.0f), 1e-4f);
  Simulate(3.0f);
  EXPECT_NEAR(ScaleOf(jump), 1.0f, 1e-3f);
  EXPECT_NEAR(jump->color.a, 0.5f, 1e-3f);
  // The fade lowers alpha only; the red channel stays at full white.
  EXPECT_NEAR(jump->color.r, 1.0f, 1e-5f);
}

TEST_F(MobileHudAnimationTest, AnimatesAtNormalSpeedDuringSlowMotionAndPause) {
  Image* jump = ImageOf("JumpButton");
  Step();
  for (float scale : {0.2f, 0.0f}) {
    SCOPED_TRACE(scale);
    Time::SetTimeScale(scale);
    Press("JumpButton");
    Step(10);
    EXPECT_NEAR(ScaleOf(jump), After(10, 1.0f, 1.15f), 1e-3f);
    Time::SetTimeScale(1.0f);
    Release("JumpButton");
    // Lets the button shrink back to about 1, since the next pass again models its growth from
    // 1.0.
    Simulate(4.0f);
  }
}

TEST_F(MobileHudAnimationTest, StickShowsItsPress) {
  Step();
  ui().InjectPointer(3, PointerPhase::Down, {150, 120});
  Step(30);
  EXPECT_TRUE(stick->IsPressed);
  EXPECT_NEAR(ScaleOf(stickImage), After(30, 1.0f, 1.15f), 1e-4f);
  ui().InjectPointer(3, PointerPhase::Up, {150, 120});
  Simulate(4.0f);
  EXPECT_NEAR(ScaleOf(stickImage), 1.0f, 1e-3f);
}

TEST_F(MobileHudAnimationTest, PickupButtonKeepsItsLookAndRunButtonsShrinkBack) {
  Image* pickup = ImageOf("WeaponButton");
  const Color authored{1.0f, 0.85f, 0.2f, 0.9f};
  pickup->color = authored;
  Step();
  Press("WeaponButton");
  Press("RightRunButton", 1);
  // One second is long enough for a plain button to change visibly, so an untouched pickup colour
  // means it was left out.
  Simulate(1.0f);
  EXPECT_EQ(pickup->color, authored);
  EXPECT_FLOAT_EQ(ScaleOf(pickup), 1.0f);
  EXPECT_GT(ScaleOf(ImageOf("RightRunButton")), 1.1f);
  Release("WeaponButton");
  Release("RightRunButton", 1);
  Simulate(4.0f);
  EXPECT_NEAR(ScaleOf(ImageOf("RightRunButton")), 1.0f, 1e-3f);
  EXPECT_EQ(pickup->color, authored);
}

TEST_F(MobileHudAnimationTest, MissingStickAndRightRunButtonWarnOnceAndTheRestAnimates) {
  animation->Joystick = nullptr;
  animation->RunButtonRight = nullptr;
  // Capturing starts before the first Step, so warnings given at start-up are counted, and the
  // later frames show they are not repeated.
  LogCapture log;
  Step();
  Press("JumpButton");
  Simulate(1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(log.Count("Joystick is not set"), 1);
  EXPECT_EQ(log.Count("RunButtonRight is not set"), 1);
  EXPECT_GT(ScaleOf(ImageOf("JumpButton")), 1.1f);
  EXPECT_LT(ImageOf("RightRunButton")->color.a, 0.6f);  // eased as a plain button
}

TEST_F(MobileHudAnimationTest, AButtonWithoutAnImageAndAnEmptyPanelAreFine) {
  DestroyImmediate(ImageOf("CrouchButton"));
  GameObject* empty = scene().CreateGameObject("Empty");
  auto* alone = empty->AddComponent<MobileHUDAnimation>();
  // The stick and right run button are set because leaving them null would warn; only the button
  // list is empty here.
  alone->Joystick = stick;
  alone->RunButtonRight = ImageOf("RightRunButton");
  Press("CrouchButton");
  Step(5);
  EXPECT_TRUE(alone->MobileButtons.empty());
  // The button without an image keeps its slot as null, so the positions in ImageButtons still
  // match those in MobileButtons.
  EXPECT_EQ(animation->ImageButtons[6].get(), nullptr);
}

}  // namespace vesk::test
