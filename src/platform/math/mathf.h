#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <initializer_list>
#include <limits>

namespace vesk {

// Scalar helpers used by gameplay code. Angles are in degrees unless a name says radians.
struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive float: "anything above zero" tests.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
  template <std::integral T>
  static constexpr T Abs(T v) {
    return v < 0 ? -v : v;
  }

  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  template <std::integral T>
  static constexpr T Min(T a, T b) {
    return a < b ? a : b;
  }
  template <std::integral T>
  static constexpr T Max(T a, T b) {
    return a > b ? a : b;
  }
  // An empty list gives 0.
  static constexpr float Min(std::initializer_list<float> v) { return v.size() == 0 ? 0.0f : std::min(v); }
  static constexpr float Max(std::initializer_list<float> v) { return v.size() == 0 ? 0.0f : std::max(v); }
  template <std::integral T>
  static constexpr T Min(std::initializer_list<T> v) {
    return v.size() == 0 ? T{0} : std::min(v);
  }
  template <std::integral T>
  static constexpr T Max(std::initializer_list<T> v) {
    return v.size() == 0 ? T{0} : std::max(v);
  }

  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  template <std::integral T>
  static constexpr T Clamp(T value, T min, T max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }

  // t wrapped into [0, length).
  static float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  // t bounced back and forth between 0 and length.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }

  // Shortest difference from current to target, in (-180, 180].
  static float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
  }
  // Lerp between angles along the shortest way round; t clamped.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

  // Moves current towards target by at most maxDelta, never past it.
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  static float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
  }

  // Hermite ease between from and to; t clamped.
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }

  // Critically damped spring towards target that reaches it in about smoothTime seconds and
  // never overshoots. velocity is carried between calls by the caller. A non-positive deltaTime
  // leaves everything unchanged.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                          float deltaTime);
  static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                               float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
  }

  // Equality with a tolerance relative to the magnitudes compared.
  static constexpr bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), std::numeric_limits<float>::min() * 8.0f);
  }

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float p) { return std::exp(p); }
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }
  // Trigonometry works in radians, as in the underlying C library.
  static float Sin(float r) { return std::sin(r); }
  static float Cos(float r) { return std::cos(r); }
  static float Tan(float r) { return std::tan(r); }
  static float Asin(float f) { return std::asin(Clamp(f, -1.0f, 1.0f)); }
  static float Acos(float f) { return std::acos(Clamp(f, -1.0f, 1.0f)); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }
  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Halves round to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static float Round(float f) { return std::nearbyint(f); }
  static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
  static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
  static int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
  static bool IsFinite(float f) { return std::isfinite(f); }
};

}  // namespace vesk
