#pragma once
// How hard a rigid body tries not to pass through thin geometry at speed.
#include "platform/core/reflect.h"

namespace vesk {

enum class CollisionDetectionMode {
  /// Overlaps tested at the end of each step only (cheapest).
  Discrete,
  /// Swept against static geometry (bullets, fast props).
  Continuous,
  /// Swept against everything (treated like Continuous here).
  ContinuousDynamic,
  /// Contacts predicted ahead of time (the ragdoll's setting); swept like Continuous here.
  ContinuousSpeculative,
};

}  // namespace vesk

VESK_ENUM(vesk::CollisionDetectionMode, "Discrete", "Continuous", "ContinuousDynamic",
          "ContinuousSpeculative")
