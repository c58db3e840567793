#pragma once
// The pointer that pressed this element has moved past the drag threshold.
#include "platform/ui/pointer_event_data.h"

namespace vesk {

/// Implemented (by multiple inheritance) by components that want this event.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  /// Called once per press, before the first OnDrag.
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace vesk
