#pragma once
// The pointer that pressed this element went up, wherever it is now.
#include "platform/ui/pointer_event_data.h"

namespace vesk {

/// Implemented (by multiple inheritance) by components that want this event.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  /// Called in the UI step of the frame of the release.
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace vesk
