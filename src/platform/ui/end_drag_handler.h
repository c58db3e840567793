#pragma once
// The drag of the pointer that pressed this element ended (released).
#include "platform/ui/pointer_event_data.h"

namespace vesk {

/// Implemented (by multiple inheritance) by components that want this event.
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  /// Called after OnPointerUp.
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace vesk
