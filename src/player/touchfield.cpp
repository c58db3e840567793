#include "player/touchfield.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/input/input.h"

namespace vesk {

VESK_REGISTER(Touchfield)

void Touchfield::Reflect(TypeBuilder<Touchfield>& t) {
  t.Purpose("The invisible touch area that turns a drag into camera look input on phones.");
  t.ExecutionOrder(kExecutionOrder)
      .Hidden(VESK_MEMBER(Touchfield, TouchDistance))
      .Unit("screen pixels per frame")
      .Hidden(VESK_MEMBER(Touchfield, PointerOld))
      .Hidden(VESK_MEMBER(Touchfield, PointerId))
      .Hidden(VESK_MEMBER(Touchfield, Pressed));
}

void Touchfield::OnPointerDown(PointerEventData& eventData) {
  Pressed = true;
  PointerId = eventData.pointerId;
  PointerOld = eventData.position;
}

void Touchfield::OnPointerUp(PointerEventData& /*eventData*/) {
  Pressed = false;
}

void Touchfield::Update() {
  if (!Pressed) {
    TouchDistance = Vector2::zero;
    return;
  }
  const Vector2 p = CurrentPointerPosition();
  TouchDistance = p - PointerOld;
  PointerOld = p;
}

void Touchfield::OnDisable() {
  Pressed = false;
  TouchDistance = Vector2::zero;
}

Vector2 Touchfield::CurrentPointerPosition() const {
  // The pressing finger is looked up by its id, not used as a list index: with
  // a thumb on the stick and one on this area, lifting the stick thumb shifts
  // the list, and an index would jump to another finger or to the mouse.
  for (const Touch& t : Input::touches())
    if (t.fingerId == PointerId) return t.position;
  if (PointerId < 0) {
    const Vector3 m = Input::mousePosition();
    return Vector2(m.x, m.y);
  }
  return PointerOld;  // the finger has left this frame: no further motion
}

}  // namespace vesk
