#pragma once
// A press, drag or release of a pointer (finger or left mouse button) during
// this frame: what the UI layer turns into pointer events on its elements.
#include <cstdint>

#include "platform/math/vector2.h"

namespace vesk {

/// What a pointer did.
enum class PointerPhase : uint8_t {
  Down,  ///< pressed
  Move,  ///< moved while pressed
  Up,    ///< released
};

/// The name of a phase ("Down", "Move", "Up").
const char* PointerPhaseName(PointerPhase phase);

/// One pointer transition of this frame, in the order it happened.
struct PointerEvent {
  /// Finger id of a touch, or -1 for the left mouse button.
  int pointerId = 0;
  /// What happened.
  PointerPhase phase = PointerPhase::Down;
  /// Screen position in pixels, origin bottom-left, after the transition.
  Vector2 position;
  /// Movement in pixels that this transition made (zero for Down; Up may carry the last motion).
  Vector2 delta;

  /// Exact comparison (floats with ==).
  friend bool operator==(const PointerEvent& a, const PointerEvent& b) {
    return a.pointerId == b.pointerId && a.phase == b.phase && a.position.x == b.position.x &&
           a.position.y == b.position.y && a.delta.x == b.delta.x && a.delta.y == b.delta.y;
  }
};

}  // namespace vesk
