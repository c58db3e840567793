#pragma once
// One finger on the touch screen, as the frame's input state lists it.
#include <cstdint>

#include "platform/math/vector2.h"

namespace vesk {

/// Where a finger is in its life during this frame.
enum class TouchPhase : uint8_t {
  Began,       ///< the finger touched the screen this frame
  Moved,       ///< the finger moved this frame
  Stationary,  ///< the finger is down and did not move this frame
  Ended,       ///< the finger left the screen this frame (the touch is gone next frame)
};

/// The name of a phase ("Began", "Moved", "Stationary", "Ended").
const char* TouchPhaseName(TouchPhase phase);

/// A finger on the screen in this frame; written by the input device.
struct Touch {
  /// Id of the finger, stable from Began to Ended; written by the device.
  int fingerId = 0;
  /// This frame's phase; written by the device.
  TouchPhase phase = TouchPhase::Began;
  /// Screen position in pixels, origin bottom-left; written by the device.
  Vector2 position;
  /// Movement since the previous frame in pixels (zero on Began); written by the device.
  Vector2 deltaPosition;

  /// Exact comparison (floats with ==), so recorded frames compare as recorded.
  friend bool operator==(const Touch& a, const Touch& b) {
    return a.fingerId == b.fingerId && a.phase == b.phase && a.position.x == b.position.x &&
           a.position.y == b.position.y && a.deltaPosition.x == b.deltaPosition.x &&
           a.deltaPosition.y == b.deltaPosition.y;
  }
};

}  // namespace vesk
