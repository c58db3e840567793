/*
 * Provides a small 2D vector passed by value, with its arithmetic, length and interpolation
 * inline. Operations that need more work, such as angles, stepping and damping, are declared here
 * and defined in terms of Vector3. This header does not include the 3D one; the conversions
 * between the two types are members of Vector3, which avoids a circular include. Lengths are built
 * on sqrMagnitude(), and normalising and equality use small tolerances instead of exact tests.
 */
#pragma once

#include <cassert>
#include <iosfwd>

#include "platform/math/mathf.h"

namespace vesk {

// 2D point or direction (screen and UI space, stick input).
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  // Declared const here because the class is still incomplete at this point; the constexpr
  // definitions follow after it.
  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;

  constexpr float& operator[](int i) {
    // With NDEBUG defined the assert vanishes, and an index other than 0 then reads y.
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Does not test for s = 0; normalized() checks the length before it divides.
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  // Equal when the squared distance is below 1e-10.
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

  // Avoids the square root, so prefer it for comparing lengths, against a squared limit.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Unit-length copy; vectors shorter than 1e-5 give zero.
  Vector2 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
  }
  // A vector too short to normalise becomes zero, so the result is not certain to have length 1.
  void Normalize() { *this = normalized(); }
  void Set(float nx, float ny) {
    x = nx;
    y = ny;
  }
  bool IsFinite() const { return Mathf::IsFinite(x) && Mathf::IsFinite(y); }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  // A t outside [0, 1] extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // Lands exactly on target once it is within reach; a negative delta steps away from it.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  // Unsigned angle in degrees; 0 if either vector is zero.
  static float Angle(Vector2 from, Vector2 to);
  // Angle in degrees, positive counter-clockwise (from right towards up), in [-180, 180].
  static float SignedAngle(Vector2 from, Vector2 to);
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  // The normal must be unit length, or the bounce is scaled wrongly. Direction (1, -1) on normal
  // (0, 1) has dot -1, so 2 * normal is added, giving (1, 1).
  static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
  }
  // Rotated 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // The caller keeps velocity between calls, since it is both read and updated; start it at zero
  // for a body at rest.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

std::ostream& operator<<(std::ostream& os, Vector2 v);

}  // namespace vesk
