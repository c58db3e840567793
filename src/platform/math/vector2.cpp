/*
 * Runs the longer 2D operations through their Vector3 counterparts, relying on the implicit
 * conversions both ways, so both types share the same thresholds and edge cases.
 */
#include "platform/math/vector2.h"

#include <ostream>

#include "platform/math/vector3.h"

namespace vesk {

// The planar cases are the 3D ones with z = 0.

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  return Vector3::MoveTowards(current, target, maxDistanceDelta);
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  return Vector3::Angle(from, to);
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  const float angle = Angle(from, to);
  // The z of the 3D cross product gives the turn's sense: right to down yields -1, hence -90.
  // Exactly opposite vectors yield 0 and stay at +180.
  return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  return Vector3::ClampMagnitude(v, maxLength);
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  // A Vector3 reference can't bind to a Vector2, so the velocity goes through a copy and must be
  // written back.
  Vector3 v = velocity;
  const Vector2 out = Vector3::SmoothDamp(current, target, v, smoothTime, maxSpeed, deltaTime);
  velocity = v;
  return out;
}

std::ostream& operator<<(std::ostream& os, Vector2 v) {
  return os << '(' << v.x << ", " << v.y << ')';
}

}  // namespace vesk
