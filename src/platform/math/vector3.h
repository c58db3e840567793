/*
 * Provides the 3D vector that positions, directions and box sizes are built from, passed by value
 * with its simple arithmetic inline. It converts implicitly to and from Vector2, which is how the
 * 2D type borrows the heavier algorithms defined out of line. Normalising, equality and the angle
 * functions treat very small values as zero, so callers get a defined result for a degenerate
 * vector. Lerp and Slerp clamp t and then forward to their unclamped forms, which hold the actual
 * formula.
 */
#pragma once

#include <cassert>
#include <iosfwd>

#include "platform/math/mathf.h"
#include "platform/math/vector2.h"

namespace vesk {

// 3D point or direction: +x right, +y up, +z forward, metres.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // z keeps its default of 0, so this gives the same value as converting a Vector2.
  constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
  // A Vector2 becomes (x, y, 0); a Vector3 becomes a Vector2 by dropping z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}
  // Implicit and lossy: passing a Vector3 where a Vector2 is expected drops z without a cast.
  constexpr operator Vector2() const { return {x, y}; }

  // Constants of the class's own type can't be constexpr while it is incomplete, so they are
  // defined below the class.
  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 left;
  static const Vector3 right;
  static const Vector3 forward;
  static const Vector3 back;

  constexpr float& operator[](int i) {
    // Checked only in builds with asserts on; without them, an index other than 0 or 1 selects z.
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // The divisor must not be zero, as there is no check here.
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  // Equal when the squared distance is below 1e-10.
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

  // Cheaper than magnitude(). Square the limit as well: to test for a distance under 3, compare
  // with 9.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Unit-length copy; vectors shorter than 1e-5 give zero.
  Vector3 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  // Leaves zero, not a unit vector, when the length is 1e-5 or less.
  void Normalize() { *this = normalized(); }
  void Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
  }
  // One NaN or infinite component is enough to make this false.
  bool IsFinite() const { return Mathf::IsFinite(x) && Mathf::IsFinite(y) && Mathf::IsFinite(z); }

  // For unit vectors this is the cosine of the angle between them: 1 when aligned, 0 at right
  // angles, -1 when opposite.
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Cross(right, up) = forward; Cross(up, forward) = right.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }
  // Moves along the straight chord, so blending two unit directions shortens them: right and up at
  // t = 0.5 give a length of about 0.71. SlerpUnclamped keeps the length.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // Moves towards target by at most maxDistanceDelta, never past it.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  // Unsigned angle in degrees, [0, 180]; 0 if either vector is zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle in degrees, [-180, 180], positive when turning from -> to is clockwise looking down
  // `axis` (SignedAngle(forward, right, up) = 90).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // The part of v along onNormal, which need not be unit length; a near-zero onNormal gives zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // Removes the part along the normal: (3, 4, 0) with normal up leaves (3, 0, 0). A zero normal
  // projects to zero, so v comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  // Flips the part of direction along normal and keeps the rest, which holds only for a unit
  // normal. For (1, -1, 0) on up the dot is -1, giving (1, 1, 0).
  static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Shortens v to maxLength along its own direction; a vector already within the limit is returned
  // as it is.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Taken per axis, so with Max it yields the corners of the box around two points, which is how
  // Bounds grows to take in a point.
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // Turns the direction of a towards b along the great circle while lerping the length.
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
  // Clamping t keeps the result between a and b; the unclamped form turns past b for t above 1.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Eases current towards target and returns the new position. Keep one velocity variable per
  // smoothed value and pass it back on every call, because it carries the motion from step to
  // step. A larger smoothTime gives a slower approach, and a deltaTime of zero or less changes
  // nothing.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

// Being inline, these can be defined in a header that many sources include without duplicate
// symbols, and constexpr makes them usable in constant expressions.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

std::ostream& operator<<(std::ostream& os, Vector3 v);

}  // namespace vesk
