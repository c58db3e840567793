#pragma once
// The on-screen driving panel of the car package's cars: each frame it feeds
// its five touch buttons (gas, brake, left, right, handbrake) to the package's
// active player car, and its other buttons switch between the grip and the
// drift behaviour (icon and label in the player's language), choose the touch
// steering kind, set the graphics quality and cycle the package camera's view.
// The panel stays hidden and idle when the package is not set up for touch.
#include <memory>

#include "platform/core/component.h"

namespace vesk {

class CarkitCar;
class CarkitDragArea;
class CarkitSettings;
class CarkitTouchButton;
class Image;
class Sprite;
class Text;

class CarMobileButtons : public Behaviour {
  VESK_COMPONENT(CarMobileButtons, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarMobileButtons>& t);

  /// The package's settings object, found on first use.
  Ref<CarkitSettings> CarSettingsInstance;
  /// The five driving buttons; scene data.
  Ref<CarkitTouchButton> gasButton;
  Ref<CarkitTouchButton> brakeButton;
  Ref<CarkitTouchButton> leftButton;
  Ref<CarkitTouchButton> rightButton;
  Ref<CarkitTouchButton> handbrakeButton;
  /// The package's drag area (the camera swings with it); scene data.
  Ref<CarkitDragArea> drag;
  /// Shows the current behaviour's icon; scene data.
  Ref<Image> GripLogo;
  /// Shows the current behaviour's name; scene data.
  Ref<Text> GripText;
  /// Icons of the grip and the drift behaviour; scene data.
  std::shared_ptr<Sprite> GripIcon;
  std::shared_ptr<Sprite> DriftIcon;

  /// This frame's button values.
  float gasInput = 0;
  float brakeInput = 0;
  float leftInput = 0;
  float rightInput = 0;
  /// Steering-wheel, gyro and joystick steering are the package's own; these stay 0.
  float steeringWheelInput = 0;
  float handbrakeInput = 0;
  /// Boost request passed to the car with every write.
  float NOSInput = 1;
  float gyroInput = 0;
  float joystickInput = 0;
  /// True while the drift behaviour is selected.
  bool grip = false;

  /// The package's settings object (cached in CarSettingsInstance), or null when the scene has none.
  CarkitSettings* CarSettings();

  /// Toggles between the grip and the drift behaviour.
  void ChangeGripMode();
  /// Touch steering kind: 0 touch screen, 1 gyro, 2 steering wheel, 3 joystick; other values are ignored.
  void SetMobileController(int index);
  /// Sets the engine's graphics quality level.
  void SetQuality(int index);
  /// The package camera's next view, when there is an active package camera.
  void ChangeCamera();
  /// Starts the timed routine that re-applies the driving behaviour.
  void callBBb();
  /// A button's value, 0 when the button is not set.
  static float GetInput(const CarkitTouchButton* button);

 protected:
  void Start() override;
  void Update() override;

 private:
  Routine bbb();
  // Re-applies the behaviour to the active car and its first four wheels; warns once when it cannot.
  void ReapplyToCar(bool wheelsToo);
  bool warnedNoCar_ = false;
  bool warnedWheels_ = false;
};

}  // namespace vesk
