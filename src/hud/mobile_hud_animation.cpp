#include "hud/mobile_hud_animation.h"

#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/ui/image.h"
#include "player/button_virtual.h"
#include "player/joystick_virtual.h"

namespace vesk {

VESK_REGISTER(MobileHUDAnimation)

void MobileHUDAnimation::Reflect(TypeBuilder<MobileHUDAnimation>& t) {
  t.Purpose("Eases a touch button's colour and size while it is held, for feedback under the thumb.");
  using M = MobileHUDAnimation;
  t.Field(VESK_MEMBER(M, SimulationSpeed))
      .Unit("per second of unscaled time")
      .Field(VESK_MEMBER(M, NormalColor))
      .Field(VESK_MEMBER(M, PressedColor))
      .Field(VESK_MEMBER(M, NormalScale))
      .Field(VESK_MEMBER(M, PressedScale))
      .Field(VESK_MEMBER(M, Joystick))
      .Field(VESK_MEMBER(M, RunButton))
      .Field(VESK_MEMBER(M, RunButtonRight))
      .Field(VESK_MEMBER(M, PickupButton))
      .Hidden(VESK_MEMBER(M, JoystickImage))
      .Hidden(VESK_MEMBER(M, MobileButtons))
      .Hidden(VESK_MEMBER(M, ImageButtons));
}

void MobileHUDAnimation::Start() {
  MobileButtons.clear();
  ImageButtons.clear();
  for (ButtonVirtual* button : gameObject()->GetComponentsInChildren<ButtonVirtual>()) {
    MobileButtons.emplace_back(button);
    ImageButtons.emplace_back(button->gameObject()->GetComponent<Image>());
  }
  const std::string where = "MobileHUDAnimation on '" + name() + "'";
  if (JoystickVirtual* stick = Joystick) {
    JoystickImage = stick->gameObject()->GetComponent<Image>();
  } else {
    Log::Warning(where + ": Joystick is not set; the movement stick gets no press feedback");
  }
  if (!RunButtonRight) {
    Log::Warning(where +
                 ": RunButtonRight is not set; the right-hand run button is animated as a plain button");
  }
}

void MobileHUDAnimation::Update() {
  const float t = SimulationSpeed * Time::unscaledDeltaTime();
  for (size_t i = 0; i < MobileButtons.size(); ++i) {
    const ButtonVirtual* button = MobileButtons[i];
    Image* image = ImageButtons[i];
    if (!button || !image) continue;
    // The pick-up button only appears while a weapon is in reach and goes as
    // soon as it is tapped: easing it would only fade its invitation to the
    // half-transparent look of the idle buttons.
    if (image == PickupButton.get()) continue;
    Ease(*image, button->IsPressedVisual, t);
  }
  if (const JoystickVirtual* stick = Joystick) {
    if (Image* image = JoystickImage) Ease(*image, stick->IsPressed, t);
  }
}

void MobileHUDAnimation::Ease(Image& image, bool pressed, float t) const {
  // The run buttons shrink back like the others: a run button that stayed
  // large after release would read as running still being on.
  image.color = Color::Lerp(image.color, pressed ? PressedColor : NormalColor, t);
  const float target = pressed ? PressedScale : NormalScale;
  Transform* tr = image.transform();
  tr->SetLocalScale(Vector3::Lerp(tr->localScale(), Vector3(target, target, target), t));
}

}  // namespace vesk
