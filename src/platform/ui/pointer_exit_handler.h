#pragma once
// A pointer left this element and its children (a touch leaves on release).
#include "platform/ui/pointer_event_data.h"

namespace vesk {

/// Implemented (by multiple inheritance) by components that want this event.
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  /// Called when the pointer's hovered chain loses this object.
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace vesk
