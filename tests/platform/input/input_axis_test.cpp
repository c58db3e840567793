// Virtual axes follow the input manager's rules: keyboard axes move toward
// ±1 at `sensitivity` per second and back at `gravity` per second in unscaled
// time, mouse axes are motion × sensitivity, pad axes have a rescaled dead
// zone, and entries sharing a name give the value of largest magnitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "input_fixture.h"
#include "platform/core/time.h"

namespace vesk {
namespace {

// Drives virtual axes with scripted devices and checks the values against rates worked out by
// hand. A test binds its entries, changes keys, stick or mouse on the script, and calls Step to
// run one or more frames; Input shows the change only after that. Unless a test sets dt, a frame
// is 1/60 s, so a key axis at the usual rate of 3 per second moves 0.05 per frame. Axis values
// carry over from frame to frame, so the number and order of Steps is part of each expected value.
struct SmoothingCase {
  float sensitivity, gravity, dt, timeScale;
};

class AxisSmoothingTest : public test::InputFixture, public ::testing::WithParamInterface<SmoothingCase> {};

TEST_P(AxisSmoothingTest, RisesAtSensitivityAndFallsAtGravity) {
  const SmoothingCase c = GetParam();
  dt = c.dt;
  Time::SetTimeScale(c.timeScale);
  Bind({test::KeyAxis("Horizontal", {KeyCode::D}, {KeyCode::A}, c.sensitivity, c.gravity)});

  script.SetKey(KeyCode::D, true);
  float expected = 0;
  for (int n = 1; n <= 40; ++n) {
    Step();
    // The time scale is left out on purpose: slowed or paused cases must give the same numbers. At
    // 3 per second and 1/60 s the axis reaches 1 on frame 20; at 2 per second and 1/144 s it is
    // only at 0.556 after all 40 frames.
    expected = std::min(1.0f, n * c.sensitivity * c.dt);
    ASSERT_NEAR(Input::GetAxis("Horizontal"), expected, 1e-4f) << "frame " << n << " held";
    // The raw value skips the smoothing and is at full strength from the first frame.
    ASSERT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  }
  script.SetKey(KeyCode::D, false);
  for (int n = 1; n <= 40; ++n) {
    Step();
    // The fall starts from the height the first loop ended at, which need not be 1. In the 1/144 s
    // case 0.556 drops by 5/144 a frame and reaches 0 on frame 16.
    ASSERT_NEAR(Input::GetAxis("Horizontal"), std::max(0.0f, expected - n * c.gravity * c.dt), 1e-4f)
        << "frame " << n << " released";
    ASSERT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  }
  Time::SetTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Rates, AxisSmoothingTest,
                         ::testing::Values(SmoothingCase{3, 3, 1.0f / 60, 1},
                                           SmoothingCase{3, 3, 1.0f / 30, 1},
                                           SmoothingCase{2, 5, 1.0f / 144, 1},
                                           // Slow motion: the axis still moves in real time.
                                           SmoothingCase{3, 3, 1.0f / 60, 0.1f},
                                           SmoothingCase{3, 3, 1.0f / 60, 0}));

using AxisTest = test::InputFixture;

TEST_F(AxisTest, SnapJumpsToZeroWhenTheDirectionFlips) {
  InputAxis snapping = test::KeyAxis("Snap", {KeyCode::D}, {KeyCode::A});
  snapping.snap = true;
  Bind({snapping, test::KeyAxis("Smooth", {KeyCode::D}, {KeyCode::A})});
  script.SetKey(KeyCode::D, true);
  Step(10);  // 10 × 3/60 = 0.5
  ASSERT_NEAR(Input::GetAxis("Snap"), 0.5f, 1e-5f);
  script.SetKey(KeyCode::D, false);
  script.SetKey(KeyCode::A, true);
  // Both entries move 0.05 toward -1 in this frame, but the snapping one starts again from 0 and
  // gives -0.05, while the other comes down from 0.5 to 0.45.
  Step();
  EXPECT_NEAR(Input::GetAxis("Snap"), -0.05f, 1e-5f);
  EXPECT_NEAR(Input::GetAxis("Smooth"), 0.45f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Snap"), -1.0f);
}

TEST_F(AxisTest, BothDirectionsHeldCancel) {
  Bind({test::KeyAxis("Horizontal", {KeyCode::D}, {KeyCode::A})});
  script.SetKey(KeyCode::D, true);
  script.SetKey(KeyCode::A, true);
  Step(5);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  // Only the positive keys hold the button.
  EXPECT_TRUE(Input::GetButton("Horizontal"));
  // With only A left the axis turns negative, yet the button is released, since a negative key
  // does not hold it.
  script.SetKey(KeyCode::D, false);
  Step();
  EXPECT_FALSE(Input::GetButton("Horizontal"));
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-5f);
}

TEST_F(AxisTest, InvertFlipsEveryKind) {
  InputAxis keys = test::KeyAxis("K", {KeyCode::W});
  InputAxis pad = test::PadAxis("P", GamepadAxis::RightY, 0);
  InputAxis mouse = test::MouseAxisEntry("M", MouseAxis::Y, 0.5f);
  keys.invert = pad.invert = mouse.invert = true;
  Bind({keys, pad, mouse});
  script.SetKey(KeyCode::W, true);
  script.SetGamepadAxis(GamepadAxis::RightY, 0.25f);
  script.MoveMouse(0, 8);
  Step(2);
  // Two frames at 0.05 make 0.1, and inverting gives -0.1.
  EXPECT_NEAR(Input::GetAxis("K"), -0.1f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("K"), -1.0f);
  // With a dead zone of 0 the stick value passes unscaled and only its sign changes.
  EXPECT_FLOAT_EQ(Input::GetAxis("P"), -0.25f);
  EXPECT_FLOAT_EQ(Input::GetAxis("M"), 0.0f);  // the motion was in the first frame only
  script.MoveMouse(0, 8);
  Step();
  // 8 px times a sensitivity of 0.5, inverted.
  EXPECT_FLOAT_EQ(Input::GetAxis("M"), -4.0f);
}

TEST_F(AxisTest, MouseAxesAreThisFramesMotionTimesSensitivity) {
  Bind({test::MouseAxisEntry("Mouse X", MouseAxis::X), test::MouseAxisEntry("Mouse Y", MouseAxis::Y),
        test::MouseAxisEntry("Mouse ScrollWheel", MouseAxis::Wheel)});
  // The motions below are added to this position: 100 + 10 + 5 = 115 and 50 - 4 = 46. The position
  // then stays, while the motion axes drop to 0 in the next frame.
  script.SetMousePosition(100, 50);
  script.MoveMouse(10, -4);
  script.MoveMouse(5, 0);  // motions within one frame add up
  script.Scroll(2);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.4f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 1.5f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  EXPECT_EQ(Input::mousePosition(), Vector3(115, 46, 0));
  Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(Input::mousePosition(), Vector3(115, 46, 0));
}

TEST_F(AxisTest, MouseMotionIsARatePerSixtiethOfARealSecond) {
  // The same 10 px in a frame twice as long is half the rate; a hitch longer
  // than the longest frame the game takes counts as that frame; the wheel
  // stays a count of notches.
  Bind({test::MouseAxisEntry("Mouse X", MouseAxis::X),
        test::MouseAxisEntry("Mouse ScrollWheel", MouseAxis::Wheel)});
  Time::SetMaximumDeltaTime(0.25f);
  // The factor is 1/60 s divided by the frame time: 1/30 s gives 0.5 and 1/144 s gives 2.4. The 1
  // s frame counts as the maximum of 0.25 s, which gives 1/15.
  for (auto [frame, factor] : {std::pair{1.0f / 60, 1.0f}, std::pair{1.0f / 30, 0.5f},
                               std::pair{1.0f / 144, 2.4f}, std::pair{1.0f, 1.0f / 15}}) {
    dt = frame;
    script.MoveMouse(10, 0);
    script.Scroll(1);
    Step();
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 10 * 0.1f * factor, 1e-5f) << frame << " s frame";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f) << frame << " s frame";
  }
}

TEST_F(AxisTest, PadDeadZoneIsRescaled) {
  Bind({test::PadAxis("Vertical", GamepadAxis::LeftY, 0.2f),
        test::PadAxis("Fast", GamepadAxis::LeftY, 0.2f, 2)});
  struct Case {
    float stick, expected;
  };
  // Past the dead zone the rest of the range is stretched to 0..1 with the sign kept: (0.6 - 0.2)
  // / 0.8 = 0.5 and (0.28 - 0.2) / 0.8 = 0.1. A stick exactly on the edge, -0.2, still gives 0.
  for (Case c :
       {Case{0.1f, 0}, Case{-0.2f, 0}, Case{0.6f, 0.5f}, Case{-1, -1}, Case{1, 1}, Case{0.28f, 0.1f}}) {
    script.SetGamepadAxis(GamepadAxis::LeftY, c.stick);
    Step();
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.expected, 1e-5f) << c.stick;
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.expected, 1e-5f) << c.stick;
    // Sensitivity is applied after the rescaling and the result is not limited to 1: a full stick
    // gives 2.
    EXPECT_NEAR(Input::GetAxis("Fast"), 2 * c.expected, 1e-5f) << c.stick;
  }
}

TEST_F(AxisTest, SharedNameTakesTheStrongestEntry) {
  Bind({test::KeyAxis("Horizontal", {KeyCode::D}, {KeyCode::A}),
        test::PadAxis("Horizontal", GamepadAxis::LeftX, 0.2f)});
  script.SetGamepadAxis(GamepadAxis::LeftX, 0.6f);  // 0.5 past the dead zone
  script.SetKey(KeyCode::D, true);
  Step(2);  // keys at 0.1
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);  // the keys' raw −1/0/1 is stronger
  Step(18);                                          // keys at 1
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-5f);
  script.SetKey(KeyCode::D, false);
  script.SetGamepadAxis(GamepadAxis::LeftX, -1);
  Step();  // keys fall to 0.95, the pad gives −1
  // Strength is compared by magnitude and the sign is kept, so -1 wins over 0.95. The two entries
  // are not added together.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -1.0f, 1e-5f);
}

TEST_F(AxisTest, SharedNameButtonIsHeldByAnyEntry) {
  Bind({test::KeyAxis("Fire1", {KeyCode::LeftControl, KeyCode::Mouse0}),
        test::KeyAxis("Fire1", {KeyCode::JoystickButton0})});
  // Each key goes down for one frame and up for the next, so both edges must appear for every key,
  // whichever of the two entries it belongs to.
  for (KeyCode k : {KeyCode::LeftControl, KeyCode::Mouse0, KeyCode::JoystickButton0}) {
    script.SetKey(k, true);
    Step();
    EXPECT_TRUE(Input::GetButton("Fire1")) << KeyCodeName(k);
    EXPECT_TRUE(Input::GetButtonDown("Fire1")) << KeyCodeName(k);
    script.SetKey(k, false);
    Step();
    EXPECT_FALSE(Input::GetButton("Fire1")) << KeyCodeName(k);
    EXPECT_TRUE(Input::GetButtonUp("Fire1")) << KeyCodeName(k);
  }
}

TEST_F(AxisTest, ScriptOverridesJoinTheBoundSources) {
  Bind({test::KeyAxis("Crouch", {KeyCode::C}, {KeyCode::X})});
  // The bound keys are idle and give 0, so the script's -1 is the stronger value, both smoothed
  // and raw.
  script.SetAxis("Crouch", -1);
  script.SetButton("Jump", true);  // not bound at all: the script makes the name known
  Step();
  EXPECT_EQ(Input::GetAxis("Crouch"), -1.0f);
  EXPECT_EQ(Input::GetAxisRaw("Crouch"), -1.0f);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Step();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  // Back at 0 the script no longer outweighs the keys, and the C key starts its own climb at 0.05.
  script.SetAxis("Crouch", 0);
  script.SetButton("Jump", false);
  script.SetKey(KeyCode::C, true);
  Step();
  EXPECT_NEAR(Input::GetAxis("Crouch"), 0.05f, 1e-5f);
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_TRUE(Input::GetButtonDown("Crouch"));
  Step();
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
}

TEST_F(AxisTest, ResetInputAxesDropsSmoothedValues) {
  Bind({test::KeyAxis("Horizontal", {KeyCode::D})});
  script.SetKey(KeyCode::D, true);
  Step(10);
  // D stays down through the reset. The axis reads 0 at once, without a Step, and then climbs
  // again from 0 to 0.05 instead of going on to 0.55.
  Input::ResetInputAxes();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Step();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.05f, 1e-5f);
}

}  // namespace
}  // namespace vesk
