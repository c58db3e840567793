#pragma once
// A pointer moved onto this element or one of its children.
#include "platform/ui/pointer_event_data.h"

namespace vesk {

/// Implemented (by multiple inheritance) by components that want this event.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  /// Called when the pointer's hovered chain gains this object.
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace vesk
