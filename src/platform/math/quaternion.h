#pragma once

#include <iosfwd>

#include "platform/math/mathf.h"
#include "platform/math/vector3.h"

namespace vesk {

// A rotation, stored (x, y, z, w). a * b applies b first, then a; q * v rotates v.
// Euler angles are degrees (x pitch, y yaw, z roll) applied roll first, then pitch, then yaw;
// a positive pitch turns forward downward.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  Quaternion& operator*=(Quaternion b) { return *this = *this * b; }
  // Rotates v (q is taken to be unit length).
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
  }
  // Same rotation: q and -q count as equal.
  friend bool operator==(Quaternion a, Quaternion b) { return Mathf::Abs(Dot(a, b)) > 1.0f - 1e-6f; }

  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }

  // Ry(y) * Rx(x) * Rz(z), degrees.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
  // Euler angles reproducing this rotation, each in [0, 360). Pitch is kept within
  // [0, 90] or [270, 360); at straight up/down the roll reads 0 and yaw takes it all.
  Vector3 eulerAngles() const;

  // Rotation of `degrees` about `axis` (right-hand sense about the axis as seen with +y up:
  // AngleAxis(90, up) * forward = right). A zero axis gives identity.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Angle in [0, 360] degrees and unit axis; identity gives 0 about right.
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  // Rotation whose +z is `forward` and whose +y is as close to `up` as possible. A zero
  // forward gives identity; a forward along `up` still gives a valid rotation.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
  // Smallest rotation taking direction `from` onto `to`; opposite directions turn 180 degrees
  // about some perpendicular axis; a zero vector gives identity.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  // Conjugate over squared length; identity for a zero quaternion.
  static Quaternion Inverse(Quaternion q);
  // Angle in degrees, [0, 180], between two rotations.
  static float Angle(Quaternion a, Quaternion b);

  // Normalised linear blend along the shorter way; t clamped.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Constant-speed blend along the shorter way; t clamped.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Turns from towards to by at most maxDegreesDelta, never past it.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

  // Unit-length copy; identity if the length is (near) zero.
  Quaternion normalized() const;
  void Normalize() { *this = normalized(); }
  static Quaternion Normalize(Quaternion q) { return q.normalized(); }
  // For assignment into transforms: identity for a zero or non-finite quaternion, otherwise
  // the unit rotation q points at.
  static Quaternion NormalizeSafe(Quaternion q);
  bool IsFinite() const {
    return Mathf::IsFinite(x) && Mathf::IsFinite(y) && Mathf::IsFinite(z) && Mathf::IsFinite(w);
  }
};

std::ostream& operator<<(std::ostream& os, Quaternion q);

}  // namespace vesk
