#pragma once
// Whether a physics query sees trigger colliders.
#include "platform/core/reflect.h"

namespace vesk {

enum class QueryTriggerInteraction {
  /// Follow Physics::queriesHitTriggers (false unless the game changes it).
  UseGlobal,
  /// Triggers are skipped.
  Ignore,
  /// Triggers are hit like solid colliders.
  Collide,
};

}  // namespace vesk

VESK_ENUM(vesk::QueryTriggerInteraction, "UseGlobal", "Ignore", "Collide")
