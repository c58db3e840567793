/*
 * A four-channel float colour with arithmetic, tolerant comparison, blending and named constants.
 * The operators work channel by channel, alpha included, and never clamp, so results may leave [0,
 * 1]. Blending is built from those operators, and everything but the stream output can be
 * evaluated at compile time.
 */
#pragma once

#include <iosfwd>

#include "platform/math/mathf.h"

namespace vesk {

// Linear RGBA colour, components nominally in [0, 1]; alpha defaults to opaque.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  // Only declared here, because Color is still incomplete inside its own body; the constexpr
  // values follow the struct.
  static const Color white;
  static const Color black;
  static const Color clear;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color gray;
  static const Color grey;
  static const Color cyan;
  static const Color magenta;

  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
  friend constexpr Color operator*(float s, Color x) { return x * s; }
  friend constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
  // Equal when the squared distance over all four channels is below 1e-10.
  friend constexpr bool operator==(Color x, Color y) {
    // The limit is a distance of 1e-5, so one 8-bit step (1/255, about 0.0039) already counts as
    // different. Being a tolerance, equality does not carry over from x == y and y == z to x == z.
    const Color d = x - y;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
  }

  // Values of t outside [0, 1] extrapolate: black to white at 1.5 gives 1.5 in r, g and b, while
  // alpha stays 1.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
  static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// The game's yellow is slightly warm, not pure (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 0.92f, 0.016f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};

std::ostream& operator<<(std::ostream& os, Color c);

}  // namespace vesk
