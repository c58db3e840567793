// The input facade: keys, pad and touch merged into one set of buttons and
// axes, as the character, camera and vehicles read them.
#include <string>
#include <vector>

#include "game_fixture.h"
#include "vehicles/vehicle.h"

namespace vesk::test {

using B = VeskInput::Buttons;
using Ax = VeskInput::Axis;

// One frame's answers to the three button queries, compared as a whole so that a single
// expectation also catches a flag that should have stayed off. A usual press runs {true, true,
// false}, then {false, true, false} while held, then {false, false, true} for the frame of the
// release.
struct Edges {
  bool down, held, up;
  bool operator==(const Edges&) const = default;
};
// Lets a failed comparison print the named flags; without it the test framework would fall back to
// dumping the raw bytes.
inline std::ostream& operator<<(std::ostream& os, const Edges& e) {
  return os << "{down " << e.down << ", held " << e.held << ", up " << e.up << "}";
}
// Takes no step itself, so it reports the frame of the latest Step(). Input changed since then
// does not show until the next one.
Edges Read(B b) {
  return {VeskInput::GetButtonDown(b), VeskInput::GetButton(b), VeskInput::GetButtonUp(b)};
}

// ---- buttons that merge an engine button with touch buttons in every mode ----

struct MergedCase {
  B button;
  const char* engine;                // virtual button of the keyboard / pad
  std::vector<const char*> touches;  // on-screen buttons that answer for it
};

// The bool is phone mode. Eight cases in two modes make 16 tests, and the expectations are the
// same in both because these buttons merge their sources whatever the mode.
class MergedButtonTest : public GameFixture,
                         public ::testing::WithParamInterface<std::tuple<MergedCase, bool>> {
 protected:
  void SetUp() override {
    Build({.mobile = std::get<1>(GetParam())});
    // Off phones the HUD hides the touch panel after 0.1 s; leave it unmanaged so it stays pressable.
    hud->MobileUIPanel.Reset();
    // Let phone mode show every context button.
    Arm();
    PickupUnderCrosshair();
    player->ToEnterVehicle = true;
    Step();
  }
  // Call right after putting one source down. It uses up two frames: the first must carry the
  // press edge together with the held state, the second the held state alone, so an edge that
  // lasted longer than one frame would fail.
  void ExpectTap(B b) {
    Step();
    EXPECT_EQ(Read(b), (Edges{true, true, false}));
    Step();
    EXPECT_EQ(Read(b), (Edges{false, true, false}));
  }
  // The counterpart of ExpectTap, called right after the source is let go. Its second frame proves
  // the button is idle again, which the next source needs for a press edge of its own.
  void ExpectRelease(B b) {
    Step();
    EXPECT_EQ(Read(b), (Edges{false, false, true}));
    Step();
    EXPECT_EQ(Read(b), (Edges{false, false, false}));
  }
};

// Each source is pressed and fully released before the next one goes down, so a source that does
// nothing cannot hide behind another. RunButton goes through three such rounds: "Run", "RunButton"
// and "RightRunButton".
TEST_P(MergedButtonTest, EngineButtonAndEachTouchButtonDriveIt) {
  const MergedCase& c = std::get<0>(GetParam());
  {
    SCOPED_TRACE(c.engine);
    script.SetButton(c.engine, true);
    ExpectTap(c.button);
    script.SetButton(c.engine, false);
    ExpectRelease(c.button);
  }
  for (const char* touch : c.touches) {
    SCOPED_TRACE(touch);
    Press(touch);
    ExpectTap(c.button);
    Release(touch);
    ExpectRelease(c.button);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MergedButtonTest,
    ::testing::Combine(::testing::Values(MergedCase{B::JumpButton, "Jump", {"JumpButton"}},
                                         MergedCase{B::RunButton, "Run", {"RunButton", "RightRunButton"}},
                                         MergedCase{B::RollButton, "Roll", {"RollButton"}},
                                         MergedCase{B::ReloadButton, "Reload", {"ReloadButton"}},
                                         MergedCase{B::PickupButton, "Interact", {"WeaponButton"}},
                                         MergedCase{B::EnterVehicleButton, "Interact", {"VehicleButton"}},
                                         MergedCase{B::NextWeaponButton, "Next", {"NextWeaponButton"}},
                                         MergedCase{
                                             B::PreviousWeaponButton, "Previous", {"PreviousWeaponButton"}}),
                       ::testing::Bool()),
    [](const auto& info) {
      // The first touch button names the test, for example "JumpButtonPhone", so touches must not
      // be empty and its first entry must differ between cases. The engine name would not do:
      // "Interact" serves two of them.
      return std::string(std::get<0>(info.param).touches[0]) +
             (std::get<1>(info.param) ? "Phone" : "Desktop");
    });

// ---- firing and aiming: touch in phone mode, mouse otherwise ----

struct FireCase {
  B button;
  const char* engine;
  const char* touch;
};

class FireSourceTest : public GameFixture, public ::testing::WithParamInterface<FireCase> {};

TEST_P(FireSourceTest, DesktopReadsOnlyTheMouseButton) {
  const FireCase& c = GetParam();
  Build({.mobile = false});
  Step();
  Press(c.touch);
  Step();
  // Shows that the touch press really arrived, so the idle reading that follows means the facade
  // ignored it.
  EXPECT_TRUE(buttons[c.touch]->IsPressed);
  EXPECT_EQ(Read(c.button), (Edges{false, false, false}));
  // The touch button is still down here. A full press edge from the mouse button therefore also
  // shows that the touch had not already counted as a press.
  script.SetButton(c.engine, true);
  Step();
  EXPECT_EQ(Read(c.button), (Edges{true, true, false}));
}

TEST_P(FireSourceTest, PhoneReadsOnlyTheTouchButton) {
  const FireCase& c = GetParam();
  Build({.mobile = true});
  // In phone mode the fire and aim buttons are hidden from an unarmed character, so the weapon has
  // to be in hand, and a frame has to pass, before they can be pressed.
  Arm();
  Step();
  // This engine button stays down to the end of the test. The release edge expected after the
  // touch is let go would be missing if the held mouse button counted as well.
  script.SetButton(c.engine, true);
  Step();
  EXPECT_EQ(Read(c.button), (Edges{false, false, false}));
  Press(c.touch);
  Step();
  EXPECT_EQ(Read(c.button), (Edges{true, true, false}));
  Release(c.touch);
  Step();
  EXPECT_EQ(Read(c.button), (Edges{false, false, true}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, FireSourceTest,
                         ::testing::Values(FireCase{B::ShotButton, "Fire1", "ShotButton"},
                                           FireCase{B::AmingButton, "Fire2", "AimingButton"}),
                         [](const auto& info) { return std::string(info.param.touch); });

// ---- movement axes ----

struct MoveCase {
  const char* name;
  float keyboard;  // engine axis "Horizontal"
  float stickX;    // on-screen stick deflection (0: not touched)
  float expected;
};

class MoveAxisTest : public GameFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveAxisTest, KeyboardAndStickAddUpAndClamp) {
  const MoveCase& c = GetParam();
  Build({.mobile = true});
  Step();
  script.SetAxis("Horizontal", c.keyboard);
  // The stick background spans x 50..250 with its pivot at 250: deflection x = 2 (sx − 250) / 200 + 1.
  if (c.stickX != 0) ui().InjectPointer(0, PointerPhase::Down, {250 + (c.stickX - 1) * 100, 120});
  Step();
  // Checks the set-up before the result. For a deflection of 0.5 the pointer goes down at x = 250
  // + (0.5 − 1) · 100 = 200, which the stick turns back into 2 · (200 − 250) / 200 + 1 = 0.5.
  ASSERT_NEAR(stick->InputVector().x, c.stickX, 1e-5f);
  EXPECT_NEAR(VeskInput::GetAxis(Ax::MoveHorizontal), c.expected, 1e-5f);
  EXPECT_NEAR(VeskInput::GetAxis(Ax::MoveVertical), 0.0f, 1e-6f);
}

// The keyboard-only case uses 0.6 so that an axis added twice would show: 1.2 would be clamped to
// 1.0 and no longer match.
INSTANTIATE_TEST_SUITE_P(Cases, MoveAxisTest,
                         ::testing::Values(MoveCase{"KeyboardAloneCountsOnce", 0.6f, 0, 0.6f},
                                           MoveCase{"StickAgainstKeyboard", 0.6f, -0.2f, 0.4f},
                                           MoveCase{"StickAlone", 0, 0.5f, 0.5f},
                                           MoveCase{"SumClampedHigh", 0.8f, 0.6f, 1.0f},
                                           MoveCase{"SumClampedLow", -1.0f, -0.5f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFixture, DirectionButtonsOverrideWithBackAndLeftWinning) {
  Build({.mobile = true});
  Step();
  // Stays set for the whole test. Were the buttons added to the axis, Forward would read −0.7 + 1
  // = 0.3 instead of exactly 1.
  script.SetAxis("Vertical", -0.7f);
  Press("ForwardButton", 0);
  Step();
  EXPECT_EQ(VeskInput::GetAxis(Ax::MoveVertical), 1.0f);
  // Forward is not released, so both directions are down at once and the −1 below is Back winning.
  // Left is later pressed over a held Right in the same way.
  Press("BackButton", 1);
  Press("RightButton", 2);
  Step();
  EXPECT_EQ(VeskInput::GetAxis(Ax::MoveVertical), -1.0f);
  EXPECT_EQ(VeskInput::GetAxis(Ax::MoveHorizontal), 1.0f);
  Press("LeftButton", 3);
  Step();
  EXPECT_EQ(VeskInput::GetAxis(Ax::MoveHorizontal), -1.0f);
}

TEST_F(GameFixture, BrakeButtonHoldsJumpWithoutAJumpPress) {
  Build({.mobile = true});
  Step();
  Press("BrakeButton");
  Step(3);
  EXPECT_EQ(Read(B::JumpButton), (Edges{false, true, false}));
  Release("BrakeButton");
  Step();
  EXPECT_FALSE(VeskInput::GetButton(B::JumpButton));
}

TEST_F(GameFixture, LookComesFromTheMouseOnDesktop) {
  Build({.mobile = false});
  Step();
  // The expected axes are a tenth of the movement with its signs kept: 40 gives 4.0 and −20 gives
  // −2.0.
  script.MoveMouse(40, -20);
  Step();
  EXPECT_FLOAT_EQ(VeskInput::GetAxis(Ax::RotateHorizontal), 4.0f);
  EXPECT_FLOAT_EQ(VeskInput::GetAxis(Ax::RotateVertical), -2.0f);
}

// ---- crouch: buttons give only their press, the pad axis holds and stands up ----

TEST_F(GameFixture, CrouchButtonsGiveOnlyTheirPress) {
  Build({.mobile = true});
  Step();
  Press("CrouchButton");
  Step();
  // Unlike the merged buttons, a crouch press comes without the held state, even in its first
  // frame, and letting go gives no release edge either. The engine's "Crouch" button is then held
  // to the same pattern.
  EXPECT_EQ(Read(B::CrouchButton), (Edges{true, false, false}));
  Step(2);
  EXPECT_EQ(Read(B::CrouchButton), (Edges{false, false, false}));
  Release("CrouchButton");
  Step();
  EXPECT_EQ(Read(B::CrouchButton), (Edges{false, false, false}));

  script.SetButton("Crouch", true);
  Step();
  EXPECT_EQ(Read(B::CrouchButton), (Edges{true, false, false}));
  script.SetButton("Crouch", false);
  Step();
  EXPECT_EQ(Read(B::CrouchButton), (Edges{false, false, false}));
}

TEST_F(GameFixture, CrouchAxisHoldsDownAndStandsUpEveryFrame) {
  Build({.mobile = true});
  Step();
  // The axis works the other way round from the buttons: at −1 it gives the held state with no
  // press edge, from the first frame on.
  script.SetAxis("Crouch", -1);
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_EQ(Read(B::CrouchButton), (Edges{false, true, false})) << "frame " << i;
  }
  // Holding a crouch button at the same time cancels the held state.
  Press("CrouchButton");
  Step(2);
  EXPECT_FALSE(VeskInput::GetButton(B::CrouchButton));
  // The axis has stayed at −1 all along, so the held state comes back as soon as the button no
  // longer cancels it.
  Release("CrouchButton");
  Step();
  EXPECT_TRUE(VeskInput::GetButton(B::CrouchButton));

  // At the other end the stand-up edge repeats in every frame the axis stays there, where a
  // button's release gives it once.
  script.SetAxis("Crouch", 1);
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_EQ(Read(B::CrouchButton), (Edges{false, false, true})) << "frame " << i;
  }
  script.SetAxis("Crouch", -0.9f);  // not past the threshold
  // The frame before was a stand-up and not a hold, so no stand-up is owed for leaving it and all
  // three flags are off.
  Step();
  EXPECT_EQ(Read(B::CrouchButton), (Edges{false, false, false}));

  // Letting go of a crouch the axis held gives one stand-up, as a held button's release does.
  script.SetAxis("Crouch", -1);
  Step();
  script.SetAxis("Crouch", 0);
  Step();
  EXPECT_EQ(Read(B::CrouchButton), (Edges{false, false, true}));
  // A second frame at rest shows that the stand-up came once and does not repeat as it does with
  // the axis at 1.
  Step();
  EXPECT_EQ(Read(B::CrouchButton), (Edges{false, false, false}));
}

// ---- phone mode shows the context buttons only when they apply ----

struct VisibilityCase {
  const char* name;
  // The cases fill these by position, so a change of order here silently changes what they mean.
  bool armed, pickup, nearVehicle, driving, punches;
  // Lists just the buttons a case is about; the state of the others goes unchecked.
  std::vector<std::pair<const char*, bool>> shown;
};

class TouchButtonVisibilityTest : public GameFixture, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(TouchButtonVisibilityTest, ContextButtonsFollowThePlayer) {
  const VisibilityCase& c = GetParam();
  Build({.mobile = true});
  if (c.armed) Arm();
  if (c.pickup) PickupUnderCrosshair();
  player->ToEnterVehicle = c.nearVehicle;
  player->IsDriving = c.driving;
  // A character drives only while it has a vehicle to sit in.
  if (c.driving) player->VehicleInArea = scene().CreateGameObject("Car")->AddComponent<Vehicle>();
  player->EnabledPunchAttacks = c.punches;
  // The input system runs before the character: it shows what the character saw last frame.
  Step(2);
  for (auto [name, shown] : c.shown) EXPECT_EQ(buttons[name]->gameObject()->activeSelf(), shown) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchButtonVisibilityTest,
    ::testing::Values(
        VisibilityCase{"OnFootUnarmed",
                       false,
                       false,
                       false,
                       false,
                       false,
                       {{"ShotButton", false},
                        {"AimingButton", false},
                        {"ReloadButton", false},
                        {"WeaponButton", false},
                        {"VehicleButton", false},
                        {"JumpButton", true}}},
        VisibilityCase{
            "Armed",
            true,
            false,
            false,
            false,
            false,
            {{"ShotButton", true}, {"AimingButton", true}, {"ReloadButton", true}, {"WeaponButton", false}}},
        VisibilityCase{"WeaponUnderCrosshair", false, true, false, false, false, {{"WeaponButton", true}}},
        VisibilityCase{"NearVehicle", false, false, true, false, false, {{"VehicleButton", true}}},
        // While driving the enter button keeps its state (it is the way out).
        VisibilityCase{"DrivingAwayFromTheArea", false, false, false, true, false, {{"VehicleButton", true}}},
        // With punches the fire button keeps its authored state.
        VisibilityCase{"PunchesUnarmed", false, false, false, false, true, {{"ShotButton", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The player here is unarmed with no weapon or vehicle near, a state in which phone mode would
// hide the context buttons. On desktop each on-foot button keeps its own active flag.
TEST_F(GameFixture, DesktopModeLeavesTouchButtonsAlone) {
  Build({.mobile = false});
  Step();
  for (const std::string& name : OnFootButtonNames())
    EXPECT_TRUE(buttons[name]->gameObject()->activeSelf()) << name;
}

// ---- facade edge cases ----

TEST_F(GameFixture, ValuesOutsideTheEnumerationsReadZeroAndFalse) {
  Build({.mobile = false});
  Step();
  // Everything is pressed and moved first, so a lookup that strayed to some real button or axis
  // would read something other than false or zero.
  for (const char* name : {"Fire1", "Fire2", "Jump", "Run", "Roll", "Reload", "Interact", "Next", "Previous"})
    script.SetButton(name, true);
  script.SetAxis("Horizontal", 1);
  script.MoveMouse(10, 10);
  Step();
  // Proves that the input above reached the facade; otherwise the false readings below would say
  // nothing.
  ASSERT_TRUE(VeskInput::GetButtonDown(B::NextWeaponButton));
  for (int v : {-1, 11, 99}) {
    EXPECT_FALSE(VeskInput::GetButtonDown(static_cast<B>(v))) << v;
    EXPECT_FALSE(VeskInput::GetButton(static_cast<B>(v))) << v;
    EXPECT_FALSE(VeskInput::GetButtonUp(static_cast<B>(v))) << v;
  }
  for (int v : {-1, 4}) EXPECT_EQ(VeskInput::GetAxis(static_cast<Ax>(v)), 0.0f) << v;
}

TEST_F(GameFixture, FacadeFindsTheNewInputSystemAfterASceneReload) {
  Build({.mobile = false});
  // Set once and left alone across the scene change. The 0 read later thus comes from the missing
  // input system, and the 0.5 at the end from the new one reading the same axis.
  script.SetAxis("Horizontal", 0.5f);
  Step();
  ASSERT_NEAR(VeskInput::GetAxis(Ax::MoveHorizontal), 0.5f, 1e-6f);
  ASSERT_EQ(VeskInput::InputButtons.get(), system);

  world.NewScene("Reloaded");
  // Read before any other facade call, so the handle must already be null through the scene change
  // itself.
  EXPECT_EQ(VeskInput::InputButtons.get(), nullptr);
  EXPECT_EQ(VeskInput::GetAxis(Ax::MoveHorizontal), 0.0f);  // no input system in the scene yet
  EXPECT_FALSE(VeskInput::GetButton(B::JumpButton));

  // This system stands alone, with no touch buttons assigned to it by the test, so Jump is driven
  // through the engine button. The fixture's own system pointer still refers to the one from the
  // first scene, which is why the check below compares with fresh.
  auto* fresh = scene().CreateGameObject("Input")->AddComponent<VeskInputSystem>();
  script.SetButton("Jump", true);
  Step();
  EXPECT_TRUE(VeskInput::GetButtonDown(B::JumpButton));
  EXPECT_EQ(VeskInput::InputButtons.get(), fresh);
  EXPECT_NEAR(VeskInput::GetAxis(Ax::MoveHorizontal), 0.5f, 1e-6f);
}

}  // namespace vesk::test
