#pragma once
// Surface response of a collider: how it grips and how it bounces.
#include "platform/core/reflect.h"

namespace vesk {

struct PhysicMaterial {
  /// Friction coefficient while sliding (0 = ice), written by the scene.
  float dynamicFriction = 0.6f;
  /// Friction coefficient at rest (Bullet uses one coefficient: the larger of the two).
  float staticFriction = 0.6f;
  /// Restitution, 0 (no bounce) .. 1 (elastic), written by the scene.
  float bounciness = 0.0f;

  static void Reflect(RecordBuilder<PhysicMaterial>& b) {
    b.Field(VESK_MEMBER(PhysicMaterial, dynamicFriction))
        .Field(VESK_MEMBER(PhysicMaterial, staticFriction))
        .Field(VESK_MEMBER(PhysicMaterial, bounciness));
  }
};

}  // namespace vesk
