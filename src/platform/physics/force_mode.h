#pragma once
// How Rigidbody::AddForce and friends interpret their vector.
#include "platform/core/reflect.h"

namespace vesk {

enum class ForceMode {
  /// Newtons, spread over the next physics step (uses the mass).
  Force,
  /// Metres per second squared over the next step (ignores the mass).
  Acceleration,
  /// Newton-seconds applied at once (uses the mass).
  Impulse,
  /// Metres per second added at once (ignores the mass).
  VelocityChange,
};

}  // namespace vesk

VESK_ENUM(vesk::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")
