#pragma once
// A pointer went down over this element (or a child without a handler of its own).
#include "platform/ui/pointer_event_data.h"

namespace vesk {

/// Implemented (by multiple inheritance) by components that want this event.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  /// Called in the UI step of the frame, with the press position.
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace vesk
