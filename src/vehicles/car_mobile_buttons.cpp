/*
 * Turns the touch panel's state into driving input and driving behaviour for whichever car the
 * scene manager currently names as active. Start either selects the Simulator behaviour or,
 * without touch set-up, hides the driving buttons and disables the component so that Update no
 * longer runs. Update samples the buttons into the panel's own fields and then copies them to the
 * car. A change of behaviour goes through the shared settings object first and only then to the
 * car and its wheels, which are told to re-apply it.
 */
#include "vehicles/car_mobile_buttons.h"

#include <coroutine>
#include <string>
#include <vector>

#include "platform/carkit/carkit_camera.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_drag_area.h"
#include "platform/carkit/carkit_scene_manager.h"
#include "platform/carkit/carkit_settings.h"
#include "platform/carkit/carkit_touch_button.h"
#include "platform/carkit/carkit_wheel.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/screen.h"
#include "platform/io/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace vesk {

namespace {
// The behaviour label; the Farsi ones already shaped and in visual order, shown as stored.
constexpr const char* kGripEnglish = "Grip";
constexpr const char* kDriftEnglish = "Drift";
constexpr const char* kGripFarsi = "\uFB57\uFBFE\uFEAE\uFB94";
constexpr const char* kDriftFarsi = "\uFE96\uFED4\uFBFE\uFEAD\uFEA9";

// A stored "Lang" of 0 selects Farsi; any other value selects English.
bool English() {
  return Prefs::GetInt("Lang") != 0;
}

// Null when there is no scene manager or no active car. It is looked up afresh on every call, so a
// change of car is followed without any notification.
CarkitCar* ActiveCar() {
  CarkitSceneManager* manager = CarkitSceneManager::Instance();
  return manager ? manager->activePlayerVehicle.get() : nullptr;
}
}  // namespace

VESK_REGISTER(CarMobileButtons)

void CarMobileButtons::Reflect(TypeBuilder<CarMobileButtons>& t) {
  t.Purpose(
      "The car package's touch panel: steering, pedals, handbrake, camera, drift and teleport buttons.");
  using C = CarMobileButtons;
  t.Hidden(VESK_MEMBER(C, CarSettingsInstance));
  t.Field(VESK_MEMBER(C, gasButton))
      .Field(VESK_MEMBER(C, brakeButton))
      .Field(VESK_MEMBER(C, leftButton))
      .Field(VESK_MEMBER(C, rightButton))
      .Field(VESK_MEMBER(C, handbrakeButton))
      .Field(VESK_MEMBER(C, drag))
      .Field(VESK_MEMBER(C, GripLogo))
      .Field(VESK_MEMBER(C, GripText))
      .Field(VESK_MEMBER(C, GripIcon))
      .Field(VESK_MEMBER(C, DriftIcon));
  t.Hidden(VESK_MEMBER(C, gasInput))
      .Hidden(VESK_MEMBER(C, brakeInput))
      .Hidden(VESK_MEMBER(C, leftInput))
      .Hidden(VESK_MEMBER(C, rightInput))
      .Hidden(VESK_MEMBER(C, steeringWheelInput))
      .Hidden(VESK_MEMBER(C, handbrakeInput))
      .Hidden(VESK_MEMBER(C, NOSInput))
      .Hidden(VESK_MEMBER(C, gyroInput))
      .Hidden(VESK_MEMBER(C, joystickInput))
      .Hidden(VESK_MEMBER(C, grip));
  t.Method(VESK_MEMBER(C, ChangeGripMode))
      .Method(VESK_MEMBER(C, SetMobileController))
      .Method(VESK_MEMBER(C, SetQuality))
      .Method(VESK_MEMBER(C, ChangeCamera))
      .Method(VESK_MEMBER(C, callBBb));
}

CarkitSettings* CarMobileButtons::CarSettings() {
  // While the scene has no settings the cached reference stays null, so each later call searches
  // again.
  if (!CarSettingsInstance) CarSettingsInstance = CarkitSettings::Instance();
  return CarSettingsInstance;
}

float CarMobileButtons::GetInput(const CarkitTouchButton* button) {
  return button ? button->input() : 0.0f;
}

void CarMobileButtons::Start() {
  CarkitSettings* settings = CarSettings();
  if (!settings || !settings->mobileControllerEnabled()) {
    if (!settings)
      Log::Warning("CarMobileButtons on \"" + name() +
                   "\": the scene has no CarkitSettings, so the car package is not set up for touch; the "
                   "panel is hidden");
    for (CarkitTouchButton* b :
         {gasButton.get(), brakeButton.get(), leftButton.get(), rightButton.get(), handbrakeButton.get()})
      if (b) b->gameObject()->SetActive(false);
    SetEnabled(false);
    return;
  }
  // The flag and the behaviour are set together: with grip false matching Simulator, the first
  // toggle goes to Drift.
  grip = false;
  settings->SetBehaviorType(static_cast<int>(CarkitBehaviorType::Simulator));
}

void CarMobileButtons::Update() {
  gasInput = GetInput(gasButton);
  brakeInput = GetInput(brakeButton);
  leftInput = GetInput(leftButton);
  rightInput = GetInput(rightButton);
  handbrakeInput = GetInput(handbrakeButton);
  CarkitCar* car = ActiveCar();
  // The panel's own fields are already refreshed by now; a car that may not be controlled, or that
  // has an external controller, keeps its inputs untouched.
  if (!car || !car->canControl || car->externalController) return;
  car->gasInput = gasInput;
  car->brakeInput = brakeInput;
  // Opposite buttons cancel out: right 1 and left 0.25 steer 0.75, and both fully pressed steer 0.
  car->steerInput = rightInput - leftInput;
  car->handbrakeInput = handbrakeInput;
  car->boostInput = NOSInput;
}

void CarMobileButtons::ChangeGripMode() {
  // Read on each toggle, so a language changed in the meantime shows up in the label at the next
  // press.
  const bool english = English();
  grip = !grip;
  if (Image* logo = GripLogo) logo->sprite = grip ? DriftIcon : GripIcon;
  if (Text* label = GripText)
    label->text = grip ? (english ? kDriftEnglish : kDriftFarsi) : (english ? kGripEnglish : kGripFarsi);
  // The settings must hold the new behaviour before ReapplyToCar runs, because that call passes
  // none along.
  if (CarkitSettings* settings = CarSettings())
    settings->SetBehaviorType(
        static_cast<int>(grip ? CarkitBehaviorType::Drift : CarkitBehaviorType::Simulator));
  ReapplyToCar(true);
}

void CarMobileButtons::ReapplyToCar(bool wheelsToo) {
  CarkitCar* car = ActiveCar();
  if (!car) {
    // The choice stays in the settings; the next car re-applies it when it starts.
    if (!warnedNoCar_)
      Log::Warning("CarMobileButtons on \"" + name() +
                   "\": no active player car to re-apply the driving behaviour to; the choice is kept in "
                   "the settings");
    warnedNoCar_ = true;
    return;
  }
  car->ReapplyBehavior();
  // The timed routine's first step stops here, with the car re-applied but its wheels left alone.
  if (!wheelsToo) return;
  int present = 0;
  for (int i = 0; i < 4; ++i) {
    if (CarkitWheel* w = car->wheel(i)) {
      w->ReapplyBehavior();
      ++present;
    }
  }
  if (present < 4 && !warnedWheels_) {
    Log::Warning("CarMobileButtons on \"" + name() + "\": the active car \"" + car->name() + "\" has " +
                 std::to_string(present) + " of the four wheels the panel expects; the behaviour went to " +
                 (present == 1 ? "that one" : "those"));
    warnedWheels_ = true;
  }
}

void CarMobileButtons::SetMobileController(int index) {
  if (index < 0 || index > 3) return;
  if (CarkitSettings* settings = CarSettings()) settings->SetMobileController(index);
}

void CarMobileButtons::SetQuality(int index) {
  QualitySettings::SetQualityLevel(index);
}

void CarMobileButtons::ChangeCamera() {
  CarkitSceneManager* manager = CarkitSceneManager::Instance();
  if (CarkitCamera* cam = manager ? manager->activePlayerCamera.get() : nullptr) cam->NextView();
}

void CarMobileButtons::callBBb() {
  StartCoroutine(bbb());
}

// Re-applies the car alone, then toggles twice, 0.1 s apart. Starting from grip false, the flag
// goes true and then false again, so the selected behaviour ends as it began, while the car and
// its wheels have re-applied both behaviours on the way.
Routine CarMobileButtons::bbb() {
  co_await WaitForSeconds(0.1f);
  ReapplyToCar(false);
  co_await WaitForSeconds(0.1f);
  ChangeGripMode();
  co_await WaitForSeconds(0.1f);
  ChangeGripMode();
}

}  // namespace vesk
