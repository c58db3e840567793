#pragma once
// Result of a ray, line or sphere cast. A miss leaves every field zero/null.
#include <string>

#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/math/vector3.h"

namespace vesk {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  /// World point of impact, metres; (0, 0, 0) after a miss.
  Vector3 point;
  /// Surface normal at the impact (unit), world axes.
  Vector3 normal;
  /// Distance from the cast origin to the impact, metres (to the sphere centre for sphere casts).
  float distance = 0;
  /// The collider that was hit; null after a miss or once it is destroyed.
  Ref<Collider> collider;
  /// Barycentric-free triangle index for mesh colliders, −1 otherwise.
  int triangleIndex = -1;

  /// The hit collider's rigid body (null for static colliders or a miss).
  Rigidbody* rigidbody() const;
  /// The hit collider's transform and object.
  Transform* transform() const;
  GameObject* gameObject() const;
  /// Tag of the hit object ("" after a miss).
  std::string tag() const;

  static void Reflect(RecordBuilder<RaycastHit>& b) {
    b.Field(VESK_MEMBER(RaycastHit, point))
        .Field(VESK_MEMBER(RaycastHit, normal))
        .Field(VESK_MEMBER(RaycastHit, distance));
  }
};

}  // namespace vesk
