// The on-screen controls as a player uses them: tapping and holding buttons
// at different frame rates, pushing the stick, dragging the look areas.
#include <cmath>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/core/register.h"
#include "vehicles/vehicle.h"

namespace vesk::test {

// Reads one button through the facade in Update and the on-screen button's
// own flags in LateUpdate, frame by frame.
class ButtonProbe : public Behaviour {
  VESK_COMPONENT(ButtonProbe, Behaviour)

 public:
  struct Sample {
    bool down, held, up;              // VeskInput, in Update
    bool lateDown, lateHeld, lateUp;  // ButtonVirtual, in LateUpdate
  };
  VeskInput::Buttons button = VeskInput::Buttons::JumpButton;
  ButtonVirtual* onScreen = nullptr;
  std::vector<Sample> samples;

  void Update() override {
    samples.push_back({VeskInput::GetButtonDown(button), VeskInput::GetButton(button),
                       VeskInput::GetButtonUp(button), false, false, false});
  }
  void LateUpdate() override {
    if (!onScreen || samples.empty()) return;
    Sample& s = samples.back();
    s.lateDown = onScreen->IsPressedDown;
    s.lateHeld = onScreen->IsPressed;
    s.lateUp = onScreen->IsPressedUp;
  }
};
VESK_REGISTER(ButtonProbe)

class ButtonPulseTest : public GameFixture, public ::testing::WithParamInterface<float> {
 protected:
  void SetUp() override {
    dt = GetParam();
    // Made before the input system, so only its execution order puts the system first.
    probe = scene().CreateGameObject("Probe")->AddComponent<ButtonProbe>();
    Build({.mobile = true});
    probe->onScreen = buttons["JumpButton"];
    Step();
    probe->samples.clear();
  }
  ButtonProbe* probe = nullptr;
};

TEST_P(ButtonPulseTest, TapGivesOneDownPulseAHeldStretchAndOneUpPulse) {
  Press("JumpButton");
  Step(4);
  Release("JumpButton");
  Step(3);
  ASSERT_EQ(probe->samples.size(), 7u);
  for (size_t i = 0; i < probe->samples.size(); ++i) {
    const auto& s = probe->samples[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    const bool pressFrame = i == 0, releaseFrame = i == 4, held = i < 4;
    EXPECT_EQ(s.down, pressFrame);
    EXPECT_EQ(s.held, held);
    EXPECT_EQ(s.up, releaseFrame);
    // Readers after delivery (LateUpdate) see the same single-frame pulses.
    EXPECT_EQ(s.lateDown, pressFrame);
    EXPECT_EQ(s.lateHeld, held);
    EXPECT_EQ(s.lateUp, releaseFrame);
  }
  EXPECT_FALSE(probe->onScreen->IsPressedDown || probe->onScreen->IsPressedUp || probe->onScreen->IsPressed);
}

TEST_P(ButtonPulseTest, PressAndReleaseInOneFrameLeaveOnlyTheUpPulse) {
  Press("JumpButton");
  Release("JumpButton");
  Step(2);
  ASSERT_EQ(probe->samples.size(), 2u);
  const auto& same = probe->samples[0];
  EXPECT_FALSE(same.down);
  EXPECT_FALSE(same.held);
  EXPECT_TRUE(same.up);
  EXPECT_FALSE(same.lateDown);
  EXPECT_TRUE(same.lateUp);
  const auto& next = probe->samples[1];
  EXPECT_FALSE(next.down || next.held || next.up || next.lateDown || next.lateUp);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ButtonPulseTest,
                         ::testing::Values(1.0f / 144, 1.0f / 60, 1.0f / 30, 1.0f / 10),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(std::lround(1 / info.param))) + "fps";
                         });

TEST_F(GameFixture, HidingAHeldButtonReleasesIt) {
  Build({.mobile = true});
  Arm();  // the reload button shows while armed
  Step();
  Press("ReloadButton");
  Step();
  ButtonVirtual* reload = buttons["ReloadButton"];
  ASSERT_TRUE(reload->IsPressed);
  // Putting the weapon away hides the button under the finger; its release can never arrive.
  Disarm();
  Step();
  EXPECT_FALSE(reload->gameObject()->activeSelf());
  EXPECT_FALSE(reload->IsPressed || reload->IsPressedDown || reload->IsPressedUp);
  Arm();
  Step(2);
  EXPECT_TRUE(reload->gameObject()->activeSelf());
  EXPECT_FALSE(VeskInput::GetButton(VeskInput::Buttons::ReloadButton));
  EXPECT_FALSE(VeskInput::GetButtonDown(VeskInput::Buttons::ReloadButton));
}

// ---- the stick ----

struct StickCase {
  const char* name;
  Vector2 screen;    // where the pointer is
  Vector3 expected;  // deflection it gives
};

class StickTest : public GameFixture, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickTest, PointerPositionGivesDeflectionAndKnobPosition) {
  Build({.mobile = true});
  Step();
  const StickCase& c = GetParam();
  ui().InjectPointer(0, PointerPhase::Down, c.screen);
  Step();
  const Vector3 v = stick->InputVector();
  EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
  EXPECT_LE(v.magnitude(), 1.0f + 1e-5f);
  EXPECT_TRUE(stick->IsPressed);
  // The knob travels 0.45 of the 200-unit background per unit of deflection.
  const Vector2 knob = knobImage->rectTransform()->anchoredPosition;
  EXPECT_NEAR(knob.x, v.x * 200 * 0.45f, 1e-3f);
  EXPECT_NEAR(knob.y, v.z * 200 * 0.45f, 1e-3f);

  ui().InjectPointer(0, PointerPhase::Up, c.screen);
  Step();
  EXPECT_EQ(stick->InputVector(), Vector3::zero);
  EXPECT_EQ(knobImage->rectTransform()->anchoredPosition, Vector2::zero);
  EXPECT_FALSE(stick->IsPressed);
}

// The background covers x 50..250 and y 20..220 on screen.
INSTANTIATE_TEST_SUITE_P(
    Points, StickTest,
    ::testing::Values(StickCase{"Centre", {150, 120}, {0, 0, 0}},
                      StickCase{"NearRightEdgeMiddle", {249, 120}, {0.99f, 0, 0}},
                      StickCase{"HalfLeft", {100, 120}, {-0.5f, 0, 0}},
                      StickCase{"QuarterUp", {150, 145}, {0, 0, 0.25f}},
                      StickCase{"TopRightCorner", {249, 219}, {0.70710677f, 0, 0.70710677f}},
                      StickCase{"LowerLeftCorner", {50, 20}, {-0.70710677f, 0, -0.70710677f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFixture, StickDraggedFarOutsideStaysAtLengthOne) {
  Build({.mobile = true});
  Step();
  ui().InjectPointer(0, PointerPhase::Down, {150, 120});
  Step();
  ui().InjectPointer(0, PointerPhase::Move, {600, 120});
  Step();
  EXPECT_NEAR(stick->InputVector().x, 1.0f, 1e-5f);
  EXPECT_NEAR(stick->InputVector().magnitude(), 1.0f, 1e-5f);
}

TEST_F(GameFixture, HidingTheStickCentresIt) {
  Build({.mobile = true});
  Simulate(0.2f);
  ui().InjectPointer(0, PointerPhase::Down, {249, 120});
  Step();
  ASSERT_GT(system->MoveHorizontal, 0.9f);
  // Getting into a vehicle hides the on-foot panel; the stick must not keep steering.
  Vehicle* parked = scene().CreateGameObject("Car")->AddComponent<Vehicle>();
  parked->SetEnabled(false);
  player->VehicleInArea = parked;
  player->IsDriving = true;
  Step(2);
  EXPECT_FALSE(onFootPanel->activeSelf());
  EXPECT_EQ(stick->InputVector(), Vector3::zero);
  EXPECT_EQ(system->MoveHorizontal, 0.0f);
}

// ---- look areas ----

TEST_F(GameFixture, DraggingTheLookAreaTurnsTheCameraByPixelsOverFive) {
  Build({.mobile = true});
  Step();
  script.SetPointer(1, PointerPhase::Down, 900, 300);
  Step();
  EXPECT_TRUE(touchArea->Pressed);
  EXPECT_EQ(touchArea->PointerId, 1);
  EXPECT_EQ(touchArea->TouchDistance, Vector2::zero);
  script.SetPointer(1, PointerPhase::Move, 930, 290);
  Step();
  EXPECT_EQ(touchArea->TouchDistance, Vector2(30, -10));
  EXPECT_FLOAT_EQ(VeskInput::GetAxis(VeskInput::Axis::RotateHorizontal), 6.0f);
  EXPECT_FLOAT_EQ(VeskInput::GetAxis(VeskInput::Axis::RotateVertical), -2.0f);
  Step();  // the finger rests
  EXPECT_EQ(touchArea->TouchDistance, Vector2::zero);
  EXPECT_EQ(VeskInput::GetAxis(VeskInput::Axis::RotateHorizontal), 0.0f);
  script.SetPointer(1, PointerPhase::Up, 930, 290);
  Step();
  EXPECT_FALSE(touchArea->Pressed);
  EXPECT_EQ(touchArea->TouchDistance, Vector2::zero);
}

TEST_F(GameFixture, LiftingTheStickThumbDoesNotMakeTheLookJump) {
  Build({.mobile = true});
  Step();
  script.SetPointer(0, PointerPhase::Down, 150, 120);  // left thumb on the stick
  script.SetPointer(1, PointerPhase::Down, 900, 300);  // right thumb on the look area
  Step();
  script.SetPointer(1, PointerPhase::Move, 905, 300);
  Step();
  ASSERT_EQ(touchArea->TouchDistance, Vector2(5, 0));
  script.SetPointer(0, PointerPhase::Up, 150, 120);
  Step();
  Step();  // the stick finger has left the touch list: the look finger is now first
  EXPECT_EQ(touchArea->TouchDistance, Vector2::zero);
  script.SetPointer(1, PointerPhase::Move, 915, 300);
  Step();
  EXPECT_EQ(touchArea->TouchDistance, Vector2(10, 0));
}

TEST_F(GameFixture, DraggingTheFireButtonAlsoTurnsTheCamera) {
  Build({.mobile = true});
  Arm();  // the fire button shows while armed
  Step();
  const Vector2 c = centres["ShotButton"];
  script.SetPointer(2, PointerPhase::Down, c.x, c.y);
  Step();
  EXPECT_TRUE(VeskInput::GetButtonDown(VeskInput::Buttons::ShotButton));
  script.SetPointer(2, PointerPhase::Move, c.x - 20, c.y + 5);
  Step();
  EXPECT_TRUE(VeskInput::GetButton(VeskInput::Buttons::ShotButton));
  EXPECT_FLOAT_EQ(VeskInput::GetAxis(VeskInput::Axis::RotateHorizontal), -4.0f);
  EXPECT_FLOAT_EQ(VeskInput::GetAxis(VeskInput::Axis::RotateVertical), 1.0f);
}

TEST_F(GameFixture, MouseOnTheLookAreaFollowsTheMousePosition) {
  Build({.mobile = true});
  Step();
  script.SetMousePosition(800, 400);
  script.SetMouseButton(0, true);
  Step();
  ASSERT_TRUE(touchArea->Pressed);
  EXPECT_EQ(touchArea->PointerId, -1);
  script.MoveMouse(-12, 4);
  Step();
  EXPECT_EQ(touchArea->TouchDistance, Vector2(-12, 4));
}

}  // namespace vesk::test
