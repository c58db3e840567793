/*
 * Pointer events only set a held flag; Update turns it into a value that ramps between 0 and 1.
 */
#include "platform/carkit/carkit_touch_button.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace vesk {

VESK_REGISTER(CarkitTouchButton)

void CarkitTouchButton::Reflect(TypeBuilder<CarkitTouchButton>& t) {
  t.Purpose("One touch button of the car package's panel, held like a pedal or tapped like a switch.");
  t.Field(VESK_MEMBER(CarkitTouchButton, sensitivity))
      .Field(VESK_MEMBER(CarkitTouchButton, gravity))
      .Hidden("input", &CarkitTouchButton::input_)
      .Hidden("pressed", &CarkitTouchButton::pressed_);
}

void CarkitTouchButton::OnPointerDown(PointerEventData&) {
  pressed_ = true;
}

void CarkitTouchButton::OnPointerUp(PointerEventData&) {
  pressed_ = false;
}

void CarkitTouchButton::Update() {
  const float dt = Time::deltaTime();
  // MoveTowards stops at its target, so the value does not overshoot. At sensitivity 5, a 0.02 s
  // frame adds 0.1, reaching 1 in ten frames.
  input_ = pressed_ ? Mathf::MoveTowards(input_, 1.0f, sensitivity * dt)
                    : Mathf::MoveTowards(input_, 0.0f, gravity * dt);
}

void CarkitTouchButton::OnDisable() {
  pressed_ = false;
  // Zeroed directly, not lowered at gravity, so re-enabling starts from rest.
  input_ = 0;
}

}  // namespace vesk
