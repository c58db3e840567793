#include "player/button_virtual.h"

#include <coroutine>
#include <vector>

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(ButtonVirtual)

void ButtonVirtual::Reflect(TypeBuilder<ButtonVirtual>& t) {
  t.Purpose("An on-screen touch button of the phone panels: pressed, held and released like a key.");
  t.Hidden(VESK_MEMBER(ButtonVirtual, IsPressed))
      .Hidden(VESK_MEMBER(ButtonVirtual, IsPressedVisual))
      .Hidden(VESK_MEMBER(ButtonVirtual, IsPressedDown))
      .Hidden(VESK_MEMBER(ButtonVirtual, IsPressedUp));
}

void ButtonVirtual::OnPointerDown(PointerEventData& /*eventData*/) {
  IsPressed = true;
  IsPressedVisual = true;
  IsPressedDown = true;
  IsPressedUp = false;
  // Each event clears its own pulse; routines are neither merged nor cancelled,
  // so a press and release in one frame both end with that frame.
  StartCoroutine(DisableIsPressedDownAtEndOfFrame());
}

void ButtonVirtual::OnPointerUp(PointerEventData& /*eventData*/) {
  IsPressed = false;
  IsPressedVisual = false;
  IsPressedDown = false;
  IsPressedUp = true;
  StartCoroutine(DisableIsPressedUpAtEndOfFrame());
}

void ButtonVirtual::OnDisable() {
  // Hiding a held button (the fire button when the weapon is put away) stops
  // its routines and means its release will never be delivered: without this
  // it would stay held, or keep a down pulse, until shown and tapped again.
  IsPressed = false;
  IsPressedVisual = false;
  IsPressedDown = false;
  IsPressedUp = false;
}

Routine ButtonVirtual::DisableIsPressedDownAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  IsPressedDown = false;
}

Routine ButtonVirtual::DisableIsPressedUpAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  IsPressedUp = false;
}

}  // namespace vesk
