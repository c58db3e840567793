#pragma once
// One point of contact between two colliders, as seen by one of them.
#include "platform/math/vector3.h"

namespace vesk {

class Collider;

struct ContactPoint {
  /// World position of the contact, on the other collider's surface, metres.
  Vector3 point;
  /// Unit normal pointing from the other collider toward the receiving one.
  Vector3 normal;
  /// Penetration as a signed distance: negative when overlapping, metres.
  float separation = 0;
  /// The receiving collider.
  Collider* thisCollider = nullptr;
  /// The collider it touches.
  Collider* otherCollider = nullptr;
};

}  // namespace vesk
