#pragma once
// The garage's car customisation screens. "Customize Car" opens them over a
// live view of the package car (the package camera circles it), which stands
// held while they are up; the
// wheels page steps through the wheel styles and the front and rear camber and
// suspension, the colours page opens one of three colour pickers (body, tyre
// smoke, headlights, each with its own close control) and plays a smoke
// preview. Every change goes onto the car at once, through the car package's
// customisation set, and into the preferences, so the car comes back the same
// when the scene loads again. "Drive !" closes the screens and hands the car
// back to the driver. In a scene without the car, "Customize Car" takes the
// player to the garage with the screens open.
#include <string>

#include "platform/carkit/carkit_customisation.h"
#include "platform/core/component.h"

namespace vesk {

class CarkitCar;
class CarkitDragArea;
class GameObject;
class Image;
class Text;

class CarCustomiseScreen : public Behaviour {
  VESK_COMPONENT(CarCustomiseScreen, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarCustomiseScreen>& t);

  // ---- scene data ----
  /// The car customised; the package's active player car when unset.
  Ref<CarkitCar> Car;
  /// The whole customisation screen (hidden while driving).
  Ref<GameObject> CustomisePanel;
  /// The wheels page and the colours page of the screen.
  Ref<GameObject> WheelsPage;
  Ref<GameObject> ColorsPage;
  /// The three colour pickers of the colours page.
  Ref<GameObject> BodyColorPicker;
  Ref<GameObject> SmokeColorPicker;
  Ref<GameObject> HeadlightColorPicker;
  /// The driving controls, hidden while the screen is up.
  Ref<GameObject> DrivingPanel;
  /// The area the player drags across to look around the car, shown while the screen is up.
  Ref<CarkitDragArea> LookAround;
  /// Where the current values are shown.
  Ref<Text> WheelStyleValue;
  Ref<Text> FrontCamberValue;
  Ref<Text> RearCamberValue;
  Ref<Text> FrontSuspensionValue;
  Ref<Text> RearSuspensionValue;
  /// Chips showing the current body, smoke and headlight colours (a colour the scene keeps shows as it is).
  Ref<Image> BodyColorChip;
  Ref<Image> SmokeColorChip;
  Ref<Image> HeadlightColorChip;
  /// Seconds the smoke preview smokes.
  float SmokePreviewSeconds = 3;
  /// The scene "Customize Car" leads to from a scene without the car.
  std::string GarageLevelName = "Garage";

  // ---- the screens' controls (bound to buttons in the scene) ----
  /// Shows the screen on its wheels page and holds the car.
  void Open();
  /// Hides the screen and gives the car back to the driver ("Drive !").
  void Close();
  /// Opens the screen here, or loads the garage with the screen open when this scene has no car.
  void OpenInGarage();
  void ShowWheels();
  void ShowColors();
  /// Steps the wheel style (wrapping round), camber (degrees) or suspension (steps) by `step`; values stop at
  /// their ends.
  void StepWheelStyle(int step);
  void StepFrontCamber(int step);
  void StepRearCamber(int step);
  void StepFrontSuspension(int step);
  void StepRearSuspension(int step);
  /// Shows one colour picker (closing any other).
  void OpenBodyColorPicker();
  void OpenSmokeColorPicker();
  void OpenHeadlightColorPicker();
  /// Hides the colour pickers (their "Close" controls).
  void CloseColorPicker();
  /// Picks a colour written "#RRGGBB" (the picker's swatches); anything else is refused with a warning.
  void PickBodyColor(const std::string& hex);
  void PickSmokeColor(const std::string& hex);
  void PickHeadlightColor(const std::string& hex);
  /// Makes the car's driven wheels smoke in the chosen colour for SmokePreviewSeconds.
  void PreviewSmoke();

  // ---- state ----
  /// True while the screen is up.
  bool isOpen() const { return open_; }
  /// The set-up shown and applied.
  const CarkitCustomisation& customisation() const { return current_; }
  /// Changes made on the screens since the scene started.
  int changes() const { return changes_; }
  /// The car's ride height just before the first suspension change of the scene and when the screen last
  /// closed, metres (-1 before either happened).
  float rideHeightBeforeSuspension() const { return rideHeightBefore_; }
  float rideHeightAtClose() const { return rideHeightAtClose_; }
  /// The car the screens work on now, or null.
  CarkitCar* TargetCar() const;

  /// The next scene's screen opens at its start (set by OpenInGarage before it loads the garage).
  static void RequestOpenAtNextStart();

 protected:
  void Start() override;

 private:
  void Change(CarkitCustomisation next);
  // Steps one whole-number setting, stopping at its ends.
  void StepSetting(int CarkitCustomisation::*field, int step, int lo, int hi);
  void NoteRideHeight();
  // The package camera circles the car while the screen is up.
  void ShowroomView(bool on);
  void PickColor(int CarkitCustomisation::*field, const std::string& hex, const char* what);
  void ShowPicker(GameObject* picker);
  void Refresh();

  CarkitCustomisation current_;
  bool open_ = false;
  bool drivingPanelWasShown_ = false;
  bool carWasControlled_ = true;
  Ref<CarkitCar> heldCar_;
  int changes_ = 0;
  float rideHeightBefore_ = -1;
  float rideHeightAtClose_ = -1;
};

}  // namespace vesk
