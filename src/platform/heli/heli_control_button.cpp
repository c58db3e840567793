/*
 * Pointer down and up both go through Hold, which records the pressed state and writes the
 * button's value, or zero, to one control of the helicopter, where it stays until the next write.
 */
#include "platform/heli/heli_control_button.h"

#include <vector>

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(HeliControlButton)

void HeliControlButton::Reflect(TypeBuilder<HeliControlButton>& t) {
  t.Purpose("One touch button of the helicopter's panel (collective, yaw, pitch, roll).");
  t.Field(VESK_MEMBER(HeliControlButton, Helicopter))
      .Field(VESK_MEMBER(HeliControlButton, Control))
      .Field(VESK_MEMBER(HeliControlButton, Value));
}

void HeliControlButton::OnPointerDown(PointerEventData&) {
  Hold(true);
}

void HeliControlButton::OnPointerUp(PointerEventData&) {
  Hold(false);
}

void HeliControlButton::OnDisable() {
  // Without this check, hiding an unpressed button would zero a control that another button is
  // holding.
  if (pressed_) Hold(false);
}

void HeliControlButton::Hold(bool down) {
  pressed_ = down;
  if (HelicopterController* heli = Helicopter) heli->SetTouchInput(Control, down ? Value : 0.0f);
}

}  // namespace vesk
