/*
 * Sums drag movement between reads: each finite drag event adds to one pending delta, which
 * TakeDelta hands over and zeroes.
 */
#include "platform/carkit/carkit_drag_area.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/ui/pointer_event_data.h"

namespace vesk {

VESK_REGISTER(CarkitDragArea)

void CarkitDragArea::Reflect(TypeBuilder<CarkitDragArea>& t) {
  t.Purpose("A touch area that turns a drag into look input for the car package's camera.");
  t.Hidden("dragging", &CarkitDragArea::dragging_);
}

Vector2 CarkitDragArea::TakeDelta() {
  const Vector2 d = delta_;
  delta_ = Vector2();
  return d;
}

void CarkitDragArea::OnBeginDrag(PointerEventData&) {
  dragging_ = true;
}

void CarkitDragArea::OnDrag(PointerEventData& eventData) {
  // A NaN or infinite delta would spoil every later sum, so it is dropped.
  if (eventData.delta.IsFinite()) delta_ = delta_ + eventData.delta;
}

void CarkitDragArea::OnEndDrag(PointerEventData&) {
  dragging_ = false;
}

void CarkitDragArea::OnDisable() {
  dragging_ = false;
  // Unread movement is discarded, so it cannot turn the camera later.
  delta_ = Vector2();
}

}  // namespace vesk
