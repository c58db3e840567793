/*
 * Keeps one customisation set, current_, and carries each accepted change to the preferences, the
 * car and the labels. The step and pick methods edit a copy and hand it to Change, the one place
 * where current_ is replaced after Start has loaded it. Open and Close work as a pair: Open
 * records whether the driving panel was shown and whether the car could be controlled, and Close
 * puts both back. A file-level flag carries the wish to open across a scene load, since the
 * component itself belongs to one scene.
 */
#include "vehicles/car_customise_screen.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/carkit/carkit_camera.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_drag_area.h"
#include "platform/carkit/carkit_scene_manager.h"
#include "platform/carkit/carkit_tyre_smoke.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/renderer.h"
#include "platform/io/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vesk {

namespace {
// Set by a scene without the car just before it loads the garage; taken by the garage's screen.
bool g_openAtNextStart = false;

void SetActiveIfSet(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

// Formats with a single %d leave `other` unused, which printf permits. Text beyond 31 characters
// would be cut off, not overrun the buffer.
void Write(Text* label, const char* format, int value, int other = 0) {
  if (!label) return;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value, other);
  label->text = buffer;
}
}  // namespace

VESK_REGISTER(CarCustomiseScreen)

void CarCustomiseScreen::Reflect(TypeBuilder<CarCustomiseScreen>& t) {
  t.Purpose(
      "The garage's customisation screens: wheels, camber, suspension and colours, applied to the car and "
      "saved.");
  using C = CarCustomiseScreen;
  t.Field(VESK_MEMBER(C, Car))
      .Field(VESK_MEMBER(C, CustomisePanel))
      .Field(VESK_MEMBER(C, WheelsPage))
      .Field(VESK_MEMBER(C, ColorsPage))
      .Field(VESK_MEMBER(C, BodyColorPicker))
      .Field(VESK_MEMBER(C, SmokeColorPicker))
      .Field(VESK_MEMBER(C, HeadlightColorPicker))
      .Field(VESK_MEMBER(C, DrivingPanel))
      .Field(VESK_MEMBER(C, LookAround))
      .Field(VESK_MEMBER(C, WheelStyleValue))
      .Field(VESK_MEMBER(C, FrontCamberValue))
      .Field(VESK_MEMBER(C, RearCamberValue))
      .Field(VESK_MEMBER(C, FrontSuspensionValue))
      .Field(VESK_MEMBER(C, RearSuspensionValue))
      .Field(VESK_MEMBER(C, BodyColorChip))
      .Field(VESK_MEMBER(C, SmokeColorChip))
      .Field(VESK_MEMBER(C, HeadlightColorChip))
      .Field(VESK_MEMBER(C, SmokePreviewSeconds))
      .Field(VESK_MEMBER(C, GarageLevelName))
      .Hidden("isOpen", &C::open_)
      .Hidden("changes", &C::changes_);
  t.Method(VESK_MEMBER(C, Open))
      .Method(VESK_MEMBER(C, Close))
      .Method(VESK_MEMBER(C, OpenInGarage))
      .Method(VESK_MEMBER(C, ShowWheels))
      .Method(VESK_MEMBER(C, ShowColors))
      .Method(VESK_MEMBER(C, StepWheelStyle))
      .Method(VESK_MEMBER(C, StepFrontCamber))
      .Method(VESK_MEMBER(C, StepRearCamber))
      .Method(VESK_MEMBER(C, StepFrontSuspension))
      .Method(VESK_MEMBER(C, StepRearSuspension))
      .Method(VESK_MEMBER(C, OpenBodyColorPicker))
      .Method(VESK_MEMBER(C, OpenSmokeColorPicker))
      .Method(VESK_MEMBER(C, OpenHeadlightColorPicker))
      .Method(VESK_MEMBER(C, CloseColorPicker))
      .Method(VESK_MEMBER(C, PickBodyColor))
      .Method(VESK_MEMBER(C, PickSmokeColor))
      .Method(VESK_MEMBER(C, PickHeadlightColor))
      .Method(VESK_MEMBER(C, PreviewSmoke));
}

void CarCustomiseScreen::RequestOpenAtNextStart() {
  g_openAtNextStart = true;
}

// Looked up afresh on each call, so the answer can change when the active player vehicle does;
// Open therefore keeps its own reference to the car it holds.
CarkitCar* CarCustomiseScreen::TargetCar() const {
  if (CarkitCar* car = Car) return car;
  CarkitSceneManager* manager = CarkitSceneManager::Instance();
  return manager ? manager->activePlayerVehicle.get() : nullptr;
}

void CarCustomiseScreen::Start() {
  // The car took the stored set-up when it started; the screens show the same.
  current_ = CarkitCustomisation::Load().Validated();
  SetActiveIfSet(CustomisePanel, false);
  if (CarkitDragArea* drag = LookAround) drag->gameObject()->SetActive(false);
  Refresh();
  // The request is used up only where there is a car to show. In a scene without one the flag
  // stays set, and the next of these screens to start with a car opens.
  if (g_openAtNextStart && TargetCar()) {
    g_openAtNextStart = false;
    Open();
  }
}

void CarCustomiseScreen::Open() {
  // A second Open would record the panel as hidden and the car as uncontrolled, and Close would
  // then restore those states instead of the player's.
  if (open_) return;
  open_ = true;
  SetActiveIfSet(CustomisePanel, true);
  // What the screens hide and hold comes back as it was.
  drivingPanelWasShown_ = DrivingPanel && DrivingPanel->activeSelf();
  SetActiveIfSet(DrivingPanel, false);
  ShowWheels();
  ShowroomView(true);
  CarkitCar* car = TargetCar();
  // The screen stays up in this case, but heldCar_ is left null, so Close has no car to release.
  if (!car) {
    Log::Warning("CarCustomiseScreen: no package car to customise; the screens change nothing");
    return;
  }
  // The car stands held while the player looks it over.
  carWasControlled_ = car->canControl;
  // Close releases this car, even if TargetCar would name another by then.
  heldCar_ = car;
  car->canControl = false;
  // Clears whatever the driver was pressing, so that no old input stays on the car once its
  // control is off.
  car->gasInput = car->brakeInput = car->steerInput = car->boostInput = 0;
  car->handbrakeInput = 1;
  Refresh();
}

void CarCustomiseScreen::Close() {
  if (!open_) return;
  open_ = false;
  CloseColorPicker();
  SetActiveIfSet(CustomisePanel, false);
  // A panel that was already hidden before Open stays hidden.
  if (drivingPanelWasShown_) SetActiveIfSet(DrivingPanel, true);
  ShowroomView(false);
  if (CarkitCar* car = heldCar_) {
    // Undoes the handbrake set by Open before control goes back to its earlier state, which may
    // itself have been off.
    car->handbrakeInput = 0;
    car->canControl = carWasControlled_;
    rideHeightAtClose_ = car->rideHeight();
  }
  heldCar_ = nullptr;
}

void CarCustomiseScreen::ShowroomView(bool on) {
  CarkitDragArea* drag = LookAround;
  if (drag) drag->gameObject()->SetActive(on);
  CarkitSceneManager* manager = CarkitSceneManager::Instance();
  if (CarkitCamera* camera = manager ? manager->activePlayerCamera.get() : nullptr)
    camera->SetShowroom(on, drag);
}

void CarCustomiseScreen::OpenInGarage() {
  if (TargetCar()) return Open();
  // The flag has to be set before the load, because the garage's own screen reads it in Start.
  RequestOpenAtNextStart();
  SceneManager::LoadScene(GarageLevelName);
}

void CarCustomiseScreen::ShowWheels() {
  CloseColorPicker();
  SetActiveIfSet(WheelsPage, true);
  SetActiveIfSet(ColorsPage, false);
}

void CarCustomiseScreen::ShowColors() {
  SetActiveIfSet(WheelsPage, false);
  SetActiveIfSet(ColorsPage, true);
}

void CarCustomiseScreen::StepWheelStyle(int step) {
  CarkitCustomisation next = current_;
  const int n = CarkitCustomisation::kWheelStyles;
  // The remainder of a negative number is negative in C++, so n is added before the second
  // remainder. With n = 5, stepping style 0 by -1 gives -1, then 4, then 4; stepping style 4 by 1
  // gives 0, then 5, then 0.
  next.wheelStyle = ((next.wheelStyle + step) % n + n) % n;
  Change(next);
}

// The member pointer picks which setting to step, so camber and suspension share one routine. With
// limits of -5 and 5, a value of 4 stepped by 3 stops at 5; another step up leaves it at 5, and
// Change then sees no difference and does nothing.
void CarCustomiseScreen::StepSetting(int CarkitCustomisation::*field, int step, int lo, int hi) {
  CarkitCustomisation next = current_;
  next.*field = std::clamp(next.*field + step, lo, hi);
  Change(next);
}

void CarCustomiseScreen::StepFrontCamber(int step) {
  StepSetting(&CarkitCustomisation::frontCamber, step, CarkitCustomisation::kMinCamber,
              CarkitCustomisation::kMaxCamber);
}

void CarCustomiseScreen::StepRearCamber(int step) {
  StepSetting(&CarkitCustomisation::rearCamber, step, CarkitCustomisation::kMinCamber,
              CarkitCustomisation::kMaxCamber);
}

void CarCustomiseScreen::NoteRideHeight() {
  // A negative value means nothing has been recorded yet. Once a height of zero or more is stored,
  // later steps keep it, so it remains the height from before the first one.
  if (rideHeightBefore_ >= 0) return;
  if (const CarkitCar* car = TargetCar()) rideHeightBefore_ = car->rideHeight();
}

void CarCustomiseScreen::StepFrontSuspension(int step) {
  // Has to run before StepSetting, which applies the new suspension to the car.
  NoteRideHeight();
  StepSetting(&CarkitCustomisation::frontSuspension, step, CarkitCustomisation::kMinSuspension,
              CarkitCustomisation::kMaxSuspension);
}

void CarCustomiseScreen::StepRearSuspension(int step) {
  NoteRideHeight();
  StepSetting(&CarkitCustomisation::rearSuspension, step, CarkitCustomisation::kMinSuspension,
              CarkitCustomisation::kMaxSuspension);
}

// Shows the given picker and hides the other two in one pass. Passing null matches none of the
// pickers that are set, so all of them are hidden; CloseColorPicker relies on this.
void CarCustomiseScreen::ShowPicker(GameObject* picker) {
  for (GameObject* p : {BodyColorPicker.get(), SmokeColorPicker.get(), HeadlightColorPicker.get()})
    SetActiveIfSet(p, p == picker);
}

void CarCustomiseScreen::OpenBodyColorPicker() {
  ShowPicker(BodyColorPicker);
}
void CarCustomiseScreen::OpenSmokeColorPicker() {
  ShowPicker(SmokeColorPicker);
}
void CarCustomiseScreen::OpenHeadlightColorPicker() {
  ShowPicker(HeadlightColorPicker);
}
void CarCustomiseScreen::CloseColorPicker() {
  ShowPicker(nullptr);
}

void CarCustomiseScreen::PickColor(int CarkitCustomisation::*field, const std::string& hex,
                                   const char* what) {
  const int rgb = CarkitCustomisation::ParseHex(hex.c_str());
  // A negative result marks text that could not be read as a colour; current_, the car and the
  // preferences are then left alone.
  if (rgb < 0) {
    Log::Warning(std::string("CarCustomiseScreen: ") + what + " colour \"" + hex +
                 "\" is not written #RRGGBB; nothing changed");
    return;
  }
  CarkitCustomisation next = current_;
  next.*field = rgb;
  Change(next);
}

void CarCustomiseScreen::PickBodyColor(const std::string& hex) {
  PickColor(&CarkitCustomisation::bodyColor, hex, "body");
}
void CarCustomiseScreen::PickSmokeColor(const std::string& hex) {
  PickColor(&CarkitCustomisation::smokeColor, hex, "smoke");
}
void CarCustomiseScreen::PickHeadlightColor(const std::string& hex) {
  PickColor(&CarkitCustomisation::headlightColor, hex, "headlight");
}

void CarCustomiseScreen::PreviewSmoke() {
  CarkitCar* car = TargetCar();
  // Without a car, or on a car with no tyre smoke component, the preview is skipped quietly.
  if (CarkitTyreSmoke* smoke = car ? car->GetComponent<CarkitTyreSmoke>() : nullptr)
    smoke->Preview(SmokePreviewSeconds);
}

void CarCustomiseScreen::Change(CarkitCustomisation next) {
  // Validated before the comparison, so a request that ends up equal to the present set is neither
  // counted, saved nor applied.
  next = next.Validated();
  if (next == current_) return;
  // Replaced before the calls below, since saving, applying and refreshing all work from current_.
  current_ = next;
  ++changes_;
  current_.Save();
  if (CarkitCar* car = TargetCar()) current_.Apply(*car);
  Refresh();
}

void CarCustomiseScreen::Refresh() {
  // Styles count from 0 but are shown from 1, so style 0 of 5 would read "1 / 5".
  Write(WheelStyleValue, "%d / %d", current_.wheelStyle + 1, CarkitCustomisation::kWheelStyles);
  // The plus flag always writes a sign: 3 shows as "+3" and 0 as "+0".
  Write(FrontCamberValue, "%+d\u00B0", current_.frontCamber);
  Write(RearCamberValue, "%+d\u00B0", current_.rearCamber);
  Write(FrontSuspensionValue, "%+d", current_.frontSuspension);
  Write(RearSuspensionValue, "%+d", current_.rearSuspension);
  CarkitCar* car = TargetCar();
  // kSceneColor means the player has picked no colour, so the chip shows the fallback taken from
  // the car; any other value is unpacked and shown.
  auto chip = [](Image* image, int rgb, Color scene) {
    if (image)
      image->color = rgb == CarkitCustomisation::kSceneColor ? scene : CarkitCustomisation::Unpack(rgb);
  };
  // White stands in when there is no car, or when the car lacks the part the colour is read from.
  Color paint = Color::white, smokeColor = Color::white, light = Color::white;
  if (car) {
    if (!car->paint.empty() && car->paint.front()) paint = car->paint.front()->color;
    if (const CarkitTyreSmoke* smoke = car->GetComponent<CarkitTyreSmoke>()) smokeColor = smoke->color;
    if (!car->headlights.empty() && car->headlights.front()) light = car->headlights.front()->color;
  }
  // The car's colours may carry some transparency; full alpha keeps a chip that shows one of them
  // solid.
  paint.a = smokeColor.a = light.a = 1;
  chip(BodyColorChip, current_.bodyColor, paint);
  chip(SmokeColorChip, current_.smokeColor, smokeColor);
  chip(HeadlightColorChip, current_.headlightColor, light);
}

}  // namespace vesk
