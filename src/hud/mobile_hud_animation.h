#pragma once
// Press feedback for the on-screen controls of phone mode: a pressed button
// or stick eases toward a brighter tint and a slightly larger size, a
// released one eases back. It runs on unscaled time, so the controls answer
// at normal speed during slow motion and while the game is paused.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace vesk {

class ButtonVirtual;
class Image;
class JoystickVirtual;

class MobileHUDAnimation : public Behaviour {
  VESK_COMPONENT(MobileHUDAnimation, Behaviour)

 public:
  /// Registers the tuning and runtime fields with the type registry.
  static void Reflect(TypeBuilder<MobileHUDAnimation>& t);

  /// Rate of the tint and size easing, per second of unscaled time; scene data.
  float SimulationSpeed = 3;
  /// Tint of a released control (r, g, b, a in 0..1); scene data.
  Color NormalColor{1.0f, 1.0f, 1.0f, 0.5f};
  /// Tint of a pressed control; scene data.
  Color PressedColor{1.0f, 1.0f, 1.0f, 1.0f};
  /// Uniform local scale of a released control; scene data.
  float NormalScale = 1;
  /// Uniform local scale of a pressed control; scene data.
  float PressedScale = 1.15f;
  /// The movement stick, whose pressed state is shown on its own image; scene data, expected to be set.
  Ref<JoystickVirtual> Joystick;
  /// Image of the left-hand run button; scene data.
  Ref<Image> RunButton;
  /// Image of the right-hand run button; scene data, expected to be set.
  Ref<Image> RunButtonRight;
  /// Image of the weapon pick-up button, which keeps its authored look; scene data.
  Ref<Image> PickupButton;
  /// The image on the stick's object; found at start-up.
  Ref<Image> JoystickImage;
  /// Every active on-screen button at or below this object, in hierarchy order; found at start-up.
  std::vector<Ref<ButtonVirtual>> MobileButtons;
  /// Entry i is the image on the object of MobileButtons[i] (none when it has no image); found at start-up.
  std::vector<Ref<Image>> ImageButtons;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Ease(Image& image, bool pressed, float t) const;
};

}  // namespace vesk
