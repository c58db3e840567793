#pragma once
// A press and release on the same element: a click or a tap.
#include "platform/ui/pointer_event_data.h"

namespace vesk {

/// Implemented (by multiple inheritance) by components that want this event.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  /// Called after OnPointerUp when the release is over the pressed element.
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace vesk
