/*
 * Checks the random generator against known output, then checks that seeds reproduce sequences and
 * that results stay in range. The global generator is shared state, so each test seeds it before
 * drawing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "support/math_expect.h"

namespace vesk {
namespace {

using vesk::test::IsUnit;

TEST(Random, GeneratorMatchesThePublishedPcg32Sequence) {
  Pcg32 g(42, 54);
  const std::uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                    0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (std::uint32_t e : expected) EXPECT_EQ(g.Next(), e);

  // The global generator seeded with 42 draws from that same sequence.
  Random::InitState(42);
  // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes 1.0 itself a possible
  // result.
  EXPECT_EQ(Random::value(), static_cast<float>(0xa15c02b7u >> 8) / 16777215.0f);
}

// Reseeds, then mixes several kinds of draw so that a change in how many numbers one of them uses
// shifts the later values. The weights 1, 3 and 7 fold a vector into one float in which swapped
// components would normally show.
std::vector<float> Draw(std::uint32_t seed) {
  Random::InitState(seed);
  std::vector<float> out;
  for (int i = 0; i < 20; ++i) {
    out.push_back(Random::value());
    out.push_back(Random::Range(-5.0f, 5.0f));
    out.push_back(static_cast<float>(Random::Range(0, 1000)));
    const Vector3 s = Random::insideUnitSphere();
    out.push_back(s.x + s.y * 3 + s.z * 7);
    const Quaternion r = Random::rotation();
    out.push_back(r.w);
  }
  return out;
}

TEST(Random, SameSeedSameSequence) {
  EXPECT_EQ(Draw(1234), Draw(1234));
  EXPECT_NE(Draw(1234), Draw(1235));

  Random::InitState(9);
  // Moves past the seeded start, so the saved state is one from the middle of a sequence.
  Random::value();
  const Pcg32 saved = Random::GetState();
  const float next = Random::value();
  Random::SetState(saved);
  EXPECT_EQ(Random::value(), next);
}

TEST(Random, RangesStayInBounds) {
  Random::InitState(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float f = Random::Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    const int n = Random::Range(-1, 2);
    seen.insert(n);
    const int r = Random::Range(10, 5);  // reversed: (5, 10]
    ASSERT_GT(r, 5);
    ASSERT_LE(r, 10);
    Random::Range(INT_MIN, INT_MAX);  // full span must not overflow
    ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
    ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
    ASSERT_TRUE(IsUnit(Random::rotation()));
  }
  // The integer upper bound is exclusive, so 2 must not appear, and 2000 draws are plenty to meet
  // the other three values.
  EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
  EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace vesk
