#pragma once
#include "platform/math/vector3.h"

namespace vesk {

/// A half-line: origin and unit direction.
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward;
  Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  /// The point `distance` metres along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace vesk
