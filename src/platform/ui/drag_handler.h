#pragma once
// The pointer that pressed this element moves, also outside the element.
#include "platform/ui/pointer_event_data.h"

namespace vesk {

/// Implemented (by multiple inheritance) by components that want this event.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  /// Called for every movement of the pointer while it drags.
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace vesk
