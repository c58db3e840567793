#pragma once

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace vesk {

// PCG32 (XSH-RR) generator: the same seed and stream give the same numbers on every machine.
class Pcg32 {
 public:
  constexpr Pcg32() { Seed(0x853c49e6748fea9bULL, 0xda3e39cb94b95bdbULL); }
  constexpr Pcg32(std::uint64_t seed, std::uint64_t stream) { Seed(seed, stream); }

  constexpr void Seed(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    inc_ = (stream << 1u) | 1u;
    Next();
    state_ += seed;
    Next();
  }

  constexpr std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }

  // Uniform in [0, bound); 0 when bound is 0.
  constexpr std::uint32_t Below(std::uint32_t bound) {
    if (bound == 0) return 0;
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
      const std::uint32_t r = Next();
      if (r >= threshold) return r % bound;
    }
  }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 1;
};

// Process-wide random numbers for gameplay (spread, spawn points, effects). Starts from a fixed
// seed, so a run is reproducible unless InitState is called with something else.
struct Random {
  static void InitState(std::uint32_t seed);
  // Snapshot and restore of the whole generator, e.g. to replay a sequence.
  static Pcg32 GetState();
  static void SetState(const Pcg32& state);

  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform in [min, max] (either order).
  static float Range(float min, float max);
  // Uniform integer in [min, maxExclusive); min when the range is empty. With max < min the
  // result lies in (max, min].
  static int Range(int min, int maxExclusive);
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  // Uniformly distributed rotation.
  static Quaternion rotation();
};

}  // namespace vesk
