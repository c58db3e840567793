// The car touch panel: it feeds its five buttons to the package's active car
// each frame, toggles grip and drift with icon and label in the player's
// language, and stays hidden and idle when the package is not set up for touch.
#include <gtest/gtest.h>

#include "platform/carkit/carkit_fixture.h"
#include "platform/carkit/carkit_touch_button.h"
#include "platform/core/screen.h"
#include "platform/io/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "vehicles/car_mobile_buttons.h"

namespace vesk::test {
namespace {

// Each test builds a car and then the panel, steps once so the panel starts up, and only then
// presses buttons or calls panel methods. Results are read from the inherited car, settings,
// manager, camera and log, so the checks see what reached the package and not just the panel's own
// fields. A test that needs different settings changes them before that first step.
class CarMobileButtonsTest : public CarkitFixture {
 protected:
  // Clearing the preferences leaves "Lang" unset, which the toggle test counts on for its first
  // label. Mobile has to be in place before the panel's first frame, because under another
  // controller type the panel disables itself there.
  CarMobileButtonsTest() {
    Prefs::Reset();
    settings->controllerType = CarkitControllerType::Mobile;
  }
  // Preferences are static, so a "Lang" stored by one test would otherwise still be there for the
  // next.
  ~CarMobileButtonsTest() override { Prefs::Reset(); }

  // The panel with its five buttons, label and icon.
  CarMobileButtons* BuildPanel() {
    GameObject* ui = Make("Car Panel");
    panel = ui->AddComponent<CarMobileButtons>();
    const char* names[] = {"Gas", "Brake", "Left", "Right", "Handbrake"};
    // One index ties together the name, the panel's slot, the entry in `buttons` and the enum
    // below; a change of order in one needs the same change in the others.
    Ref<CarkitTouchButton>* slots[] = {&panel->gasButton, &panel->brakeButton, &panel->leftButton,
                                       &panel->rightButton, &panel->handbrakeButton};
    for (int i = 0; i < 5; ++i) {
      buttons[i] = Make(names[i], ui->transform())->AddComponent<CarkitTouchButton>();
      *slots[i] = buttons[i];
    }
    panel->GripLogo = Make("Grip Logo", ui->transform())->AddComponent<Image>();
    panel->GripText = Make("Grip Text", ui->transform())->AddComponent<Text>();
    // A text the panel never writes itself, so a test can tell whether the label has been touched.
    panel->GripText->text = "scene label";
    panel->GripIcon = Sprite::Create(8, 8, "grip");
    panel->DriftIcon = Sprite::Create(8, 8, "drift");
    return panel;
  }
  // Calls the button's handlers directly, without a screen position or the UI system. A press
  // lasts over any number of frames until the same button is released here.
  void Hold(int button, bool down) {
    PointerEventData e;
    if (down)
      buttons[button]->OnPointerDown(e);
    else
      buttons[button]->OnPointerUp(e);
  }
  enum { kGas, kBrake, kLeft, kRight, kHandbrake };

  // Null until BuildPanel runs; Hold must not be called before it.
  CarMobileButtons* panel = nullptr;
  CarkitTouchButton* buttons[5] = {};
};

TEST_F(CarMobileButtonsTest, HeldButtonsDriveTheActiveCarWithBoostInEveryWrittenFrame) {
  BuildCar();
  BuildPanel();
  Step();
  Hold(kLeft, true);
  Hold(kGas, true);
  // Three frames are 0.05 s, enough for the steering to leave 0 but not to reach -1; the 30 frames
  // after it complete the ramp.
  Step(3);
  EXPECT_LT(car->steerInput, 0);
  EXPECT_GT(car->steerInput, -1) << "still rising";
  Step(30);
  EXPECT_EQ(car->steerInput, -1);
  EXPECT_EQ(car->gasInput, 1);
  Hold(kRight, true);
  Step(30);
  EXPECT_EQ(car->steerInput, 0) << "left and right together";
  Hold(kLeft, false);
  Hold(kRight, false);
  Hold(kGas, false);
  Hold(kBrake, true);
  Hold(kHandbrake, true);
  for (int i = 0; i < 40; ++i) {
    // Zeroed before each frame, so the 1 read afterwards must have been written in that very frame
    // and cannot be left over from the one before.
    car->boostInput = 0;
    Step();
    EXPECT_EQ(car->boostInput, 1) << i;
  }
  EXPECT_EQ(car->gasInput, 0);
  EXPECT_EQ(car->brakeInput, 1);
  EXPECT_EQ(car->handbrakeInput, 1);
  EXPECT_EQ(panel->brakeInput, 1);
  EXPECT_EQ(panel->NOSInput, 1);
}

TEST_F(CarMobileButtonsTest, ACarThatCannotBeControlledOrHasItsOwnControllerOrNoCarGetsNothing) {
  struct Case {
    const char* what;
    // Each case blocks the car for a single reason. The one that removes the car stays last,
    // because the manager's pointer is not put back.
    bool canControl, external, removeCar;
  } cases[] = {{"cannot be controlled", false, false, false},
               {"has its own controller", true, true, false},
               {"no active car", true, false, true}};
  BuildCar();
  BuildPanel();
  Step();
  Hold(kGas, true);
  Hold(kRight, true);
  for (const Case& c : cases) {
    car->canControl = c.canControl;
    car->externalController = c.external;
    if (c.removeCar) manager->activePlayerVehicle = nullptr;
    // `car` still points at the object after the manager lets go of it, so its inputs can be
    // cleared and checked in the last case too.
    car->gasInput = car->steerInput = car->boostInput = 0;
    Step(40);
    EXPECT_EQ(car->gasInput, 0) << c.what;
    EXPECT_EQ(car->steerInput, 0) << c.what;
    EXPECT_EQ(car->boostInput, 0) << c.what;
    EXPECT_EQ(panel->gasInput, 1) << c.what << ": the buttons are still read";
  }
}

TEST_F(CarMobileButtonsTest, WithoutTouchSetUpTheFiveButtonsHideAndThePanelDoesNothing) {
  for (CarkitControllerType type : {CarkitControllerType::Keyboard, CarkitControllerType::Gamepad}) {
    // A fresh world for each type, filled before its only tick, since the panel decides in its
    // first frame whether to run.
    World other;
    other.NewScene("Other");
    auto* s = other.activeScene().CreateGameObject("Settings")->AddComponent<CarkitSettings>();
    s->controllerType = type;
    // A panel that does start switches the package to Simulator, so Drift surviving the tick shows
    // that the start was skipped.
    s->behaviorType = CarkitBehaviorType::Drift;
    GameObject* ui = other.activeScene().CreateGameObject("Panel");
    auto* p = ui->AddComponent<CarMobileButtons>();
    GameObject* gas = other.activeScene().CreateGameObject("Gas", ui->transform());
    // Only two of the five slots are filled, so hiding the buttons also has to cope with empty
    // ones.
    p->gasButton = gas->AddComponent<CarkitTouchButton>();
    GameObject* left = other.activeScene().CreateGameObject("Left", ui->transform());
    p->leftButton = left->AddComponent<CarkitTouchButton>();
    other.Tick(kDt);
    EXPECT_FALSE(gas->activeSelf());
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(s->behaviorType, CarkitBehaviorType::Drift) << "the behaviour is left alone";
  }
  // No settings object at all counts as not set up, with one warning.
  World bare;
  bare.NewScene("Bare");
  auto* p = bare.activeScene().CreateGameObject("Panel")->AddComponent<CarMobileButtons>();
  bare.Tick(kDt);
  EXPECT_FALSE(p->enabled());
  EXPECT_EQ(log.Count("no CarkitSettings"), 1);
}

TEST_F(CarMobileButtonsTest, TwoTogglesReturnToGripWithTheLabelOfTheLanguageReadAtEachToggle) {
  BuildCar();
  BuildPanel();
  settings->behaviorType = CarkitBehaviorType::Drift;  // the panel starts the package in grip
  Step();
  EXPECT_EQ(settings->behaviorType, CarkitBehaviorType::Simulator);
  EXPECT_EQ(panel->GripText->text, "scene label") << "the scene's label stands until the first toggle";
  const int carBefore = car->reapplyCount();
  // Counted after the first step, to leave out reapplies made while starting. Wheel 3's count
  // serves as the base for all four wheels below, which holds only while they have been reapplied
  // equally often.
  const int wheelBefore = car->wheel(3)->reapplyCount();

  panel->ChangeGripMode();  // no "Lang": Farsi
  // The flag reads opposite to its name: true goes with Drift and the drift icon, false with
  // Simulator and the grip icon.
  EXPECT_TRUE(panel->grip);
  EXPECT_EQ(settings->behaviorType, CarkitBehaviorType::Drift);
  EXPECT_EQ(panel->GripLogo->sprite, panel->DriftIcon);
  EXPECT_EQ(panel->GripText->text, "\uFE96\uFED4\uFBFE\uFEAD\uFEA9");
  // Looks at the collider of a rear wheel, to prove that the new behaviour got as far as the
  // physics and not just into the settings.
  EXPECT_EQ(car->wheel(3)->collider()->sidewaysFriction().extremumValue,
            CarkitSettings::Behavior(CarkitBehaviorType::Drift).rearSideways.extremumValue);

  Prefs::SetInt("Lang", 1);
  panel->ChangeGripMode();
  EXPECT_FALSE(panel->grip);
  EXPECT_EQ(settings->behaviorType, CarkitBehaviorType::Simulator);
  EXPECT_EQ(panel->GripLogo->sprite, panel->GripIcon);
  EXPECT_EQ(panel->GripText->text, "Grip");
  Prefs::SetInt("Lang", 2);  // any value but 0 is English
  panel->ChangeGripMode();
  EXPECT_EQ(panel->GripText->text, "Drift");
  Prefs::SetInt("Lang", 0);
  panel->ChangeGripMode();
  EXPECT_EQ(panel->GripText->text, "\uFB57\uFBFE\uFEAE\uFB94");
  EXPECT_EQ(car->reapplyCount() - carBefore, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(car->wheel(i)->reapplyCount() - wheelBefore, 4) << i;
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(CarMobileButtonsTest, TheTimedRoutineReappliesThreeTimesAndTwiceAndEndsAsItBegan) {
  BuildCar();
  BuildPanel();
  Prefs::SetInt("Lang", 1);
  Step();
  const int carBefore = car->reapplyCount();
  const int wheelBefore = car->wheel(0)->reapplyCount();
  panel->callBBb();
  // The checks fall between the routine's steps: at 0.15 s the car alone has been reapplied once,
  // at 0.25 s drift is on, and by 0.4 s grip is back. The totals, 3 for the car and 2 for each
  // wheel, fit one reapply of the car alone followed by two toggles.
  Drive(0.15f);
  EXPECT_EQ(car->reapplyCount() - carBefore, 1);
  EXPECT_EQ(car->wheel(0)->reapplyCount() - wheelBefore, 0);
  Drive(0.1f);
  EXPECT_TRUE(panel->grip) << "mid-way, in drift";
  Drive(0.15f);
  EXPECT_FALSE(panel->grip);
  EXPECT_EQ(settings->behaviorType, CarkitBehaviorType::Simulator);
  // The mode ends as it began but the label does not: toggling has replaced the scene's text.
  EXPECT_EQ(panel->GripText->text, "Grip");
  EXPECT_EQ(panel->GripLogo->sprite, panel->GripIcon);
  EXPECT_EQ(car->reapplyCount() - carBefore, 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(car->wheel(i)->reapplyCount() - wheelBefore, 2) << i;
}

TEST_F(CarMobileButtonsTest, FewerThanFourWheelsOrNoCarToggleWithOneWarningAndNoCrash) {
  BuildCar(2);
  BuildPanel();
  Step();
  panel->callBBb();
  Drive(0.5f);
  panel->ChangeGripMode();
  EXPECT_TRUE(panel->grip);
  // The wheel had 1 reapply before the routine; the routine adds 2 and the single toggle 1, making
  // 4.
  EXPECT_EQ(car->wheel(1)->reapplyCount(), 1 + 3) << "the wheels it has get the behaviour";
  // Three toggles have met the short car by now, yet the warning is given once.
  EXPECT_EQ(log.Count("has 2 of the four wheels"), 1);
  manager->activePlayerVehicle = nullptr;
  panel->ChangeGripMode();
  panel->callBBb();
  Drive(0.5f);
  // Drift was on when the car was removed, so one toggle returns to grip and the routine goes to
  // drift and back. The setting follows even with no car to apply it to.
  EXPECT_FALSE(panel->grip);
  EXPECT_EQ(settings->behaviorType, CarkitBehaviorType::Simulator);
  EXPECT_EQ(log.Count("no active player car"), 1);
}

TEST_F(CarMobileButtonsTest, SteeringKindQualityAndCameraButtons) {
  BuildCar();
  BuildPanel();
  Step();
  panel->SetMobileController(2);
  EXPECT_EQ(settings->mobileController, CarkitMobileController::SteeringWheel);
  // Starts from 2 and not 0, so a bad value that fell back to the first kind would show up as a
  // change.
  for (int bad : {4, -1, 1000}) {
    panel->SetMobileController(bad);
    EXPECT_EQ(settings->mobileController, CarkitMobileController::SteeringWheel) << bad;
  }
  panel->SetMobileController(0);
  EXPECT_EQ(settings->mobileController, CarkitMobileController::TouchScreen);
  panel->SetQuality(0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  panel->SetQuality(2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  panel->ChangeCamera();
  EXPECT_EQ(camera->mode, CarkitCameraMode::Hood);
  // With no active camera the call must do nothing; `camera` still points at the old one, whose
  // mode would reveal a change.
  manager->activePlayerCamera = nullptr;
  panel->ChangeCamera();
  EXPECT_EQ(camera->mode, CarkitCameraMode::Hood);
}

}  // namespace
}  // namespace vesk::test
