#include "platform/math/random.h"

#include <cmath>

namespace vesk {

namespace {

// Stream shared by every seed, so InitState(seed) fully determines the sequence.
constexpr std::uint64_t kStream = 54;

Pcg32& Generator() {
  static Pcg32 generator(0, kStream);
  return generator;
}

// Uniform in [-1, 1].
float Signed() {
  return Random::value() * 2.0f - 1.0f;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
  Generator().Seed(seed, kStream);
}

Pcg32 Random::GetState() {
  return Generator();
}

void Random::SetState(const Pcg32& state) {
  Generator() = state;
}

float Random::value() {
  // 24 random bits, so every result is exact in a float and 1 can come out.
  return static_cast<float>(Generator().Next() >> 8u) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

int Random::Range(int min, int maxExclusive) {
  if (min == maxExclusive) return min;
  if (min < maxExclusive) {
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + Generator().Below(span));
  }
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - maxExclusive);
  return static_cast<int>(static_cast<std::int64_t>(min) - Generator().Below(span));
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    const Vector3 p{Signed(), Signed(), Signed()};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    const Vector2 p{Signed(), Signed()};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    const Vector3 p{Signed(), Signed(), Signed()};
    const float sqr = p.sqrMagnitude();
    if (sqr <= 1.0f && sqr > 1e-6f) return p / std::sqrt(sqr);
  }
}

Quaternion Random::rotation() {
  // Shoemake's method: three uniform numbers to a uniform unit quaternion.
  const float u1 = value();
  const float u2 = value() * 2.0f * Mathf::PI;
  const float u3 = value() * 2.0f * Mathf::PI;
  const float a = std::sqrt(1.0f - u1);
  const float b = std::sqrt(u1);
  return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}

}  // namespace vesk
