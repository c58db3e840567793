/*
 * Implements the 3D vector operations that need roots, trigonometry or special cases; the Vector2
 * versions call into several of them. Inputs too short to have a direction are caught before a
 * division, and the fallback is a zero, a plain lerp or the target itself, depending on the
 * operation. Apart from the velocity that SmoothDamp updates through its reference, nothing is
 * kept between calls.
 */
#include "platform/math/vector3.h"

#include <ostream>

namespace vesk {

namespace {

// Some unit vector at right angles to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
  // Crossing with a nearly parallel axis would give almost zero. Below 0.9 the cross with right is
  // at least about 0.44 long; otherwise v.y is small and up works.
  const Vector3 other = Mathf::Abs(v.x) < 0.9f ? Vector3::right : Vector3::up;
  return Vector3::Cross(v, other).normalized();
}

}  // namespace

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 diff = target - current;
  const float sqrDist = diff.sqrMagnitude();
  // Squaring loses the sign, so a delta of -5 would seem to reach a target 3 away; hence the >= 0
  // test. The zero test also prevents a division by zero below.
  if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + diff / Mathf::Sqrt(sqrDist) * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  if (from.sqrMagnitude() * to.sqrMagnitude() < 1e-30f) return 0.0f;
  // atan2 of |cross| and dot stays accurate for tiny and near-opposite angles.
  return Mathf::Atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float angle = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sqr = onNormal.sqrMagnitude();
  if (sqr < 1e-30f) return zero;
  // Dividing by the squared length lets onNormal have any length above the cutoff.
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  const float sqr = v.sqrMagnitude();
  if (sqr > maxLength * maxLength) return v / Mathf::Sqrt(sqr) * maxLength;
  return v;
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  const float la = a.magnitude();
  const float lb = b.magnitude();
  if (la < 1e-5f || lb < 1e-5f) return LerpUnclamped(a, b, t);
  const Vector3 da = a / la;
  const Vector3 db = b / lb;
  const Vector3 c = Cross(da, db);
  const float sinTheta = c.magnitude();
  const float theta = Mathf::Atan2(sinTheta, Dot(da, db));
  // Nearly equal directions leave a cross product too short to normalise. Past this check, a tiny
  // sine can only mean nearly opposite directions, where the turning plane is arbitrary.
  if (theta < 1e-5f) return LerpUnclamped(a, b, t);
  // Unit vector in the plane of a and b, at right angles to a, on b's side.
  const Vector3 towardB = sinTheta > 1e-6f ? Cross(c / sinTheta, da) : AnyPerpendicular(da);
  const float phi = theta * t;
  const Vector3 dir = da * Mathf::Cos(phi) + towardB * Mathf::Sin(phi);
  // Direction and length blend separately: lengths 2 and 4, 90 degrees apart, give length 3 at 45
  // degrees for t = 0.5.
  return dir * Mathf::LerpUnclamped(la, lb, t);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  // Written as a negation so that NaN also returns here, leaving velocity untouched.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) and stays within 0 to 1 however long the step: x = 1 gives 1 / 2.715,
  // about 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 goal = target;
  // Capping the gap limits the speed. The target is then moved to match, so goal keeps the real
  // one for the overshoot test.
  const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  target = current - change;
  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vector3 output = target + (change + temp) * decay;
  // Went past the goal: stop on it.
  if (Dot(goal - current, output - goal) > 0.0f) {
    // Going from 0 to a goal of 10 and reaching 12 gives 10 * 2 > 0. Velocity is cleared so the
    // next call does not carry on past the goal.
    output = goal;
    velocity = zero;
  }
  return output;
}

std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace vesk
