/*
 * Checks the scalar helpers in Mathf with small worked values, mostly at the places where
 * implementations differ: signed zero, wrapping angles, negative time, clamping and rounding of
 * halves. Two tests run tables of cases, and SmoothDamp is stepped frame by frame because it
 * carries its velocity between calls.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/math/mathf.h"

namespace vesk {
namespace {

TEST(Mathf, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_EQ(Mathf::Sign(2.0f), 1.0f);
}

TEST(Mathf, IntegerOverloadsStayIntegerAndMixedCallsPickFloat) {
  static_assert(std::is_same_v<decltype(Mathf::Max(1, 2)), int>);
  static_assert(std::is_same_v<decltype(Mathf::Max(1.5f, 0)), float>);
  static_assert(std::is_same_v<decltype(Mathf::Clamp(7, 0, 3)), int>);
  EXPECT_EQ(Mathf::Clamp(7, 0, 3), 3);
  EXPECT_EQ(Mathf::Max(-0.5f, 0), 0.0f);
  EXPECT_EQ(Mathf::Max({3.0f, 9.0f, -1.0f}), 9.0f);
  EXPECT_EQ(Mathf::Min({4, 2, 8}), 2);
  // An empty list gives 0 and not an error.
  EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
}

TEST(Mathf, LerpClampsTButLerpUnclampedDoesNot) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // Equal ends would mean dividing by zero; the result is 0.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

TEST(Mathf, DeltaAngleAndLerpAngleTakeTheShortWayAcrossZero) {
  struct Case {
    float a, b, delta;
  };
  // Differences lie above -180 and up to 180, so a half turn comes out as +180 in either
  // direction. From -720 to 725 is 1445, which is four full turns and 5 degrees.
  const Case cases[] = {
      {350.0f, 10.0f, 20.0f},  {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f},
      {180.0f, 0.0f, 180.0f},  {0.0f, -180.0f, 180.0f}, {0.0f, 270.0f, -90.0f},
      {-720.0f, 725.0f, 5.0f}, {90.0f, 90.0f, 0.0f},    {0.0f, 181.0f, -179.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b);
    EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-3f);
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, 0.5f), c.a + c.delta * 0.5f, 1e-3f);
    EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, 3.0f), c.a + c.delta, 1e-3f);  // t clamped
  }
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
  struct Case {
    float from, to, step, expected;
  };
  const Case cases[] = {
      {0.0f, 10.0f, 3.0f, 3.0f},  {0.0f, 10.0f, 30.0f, 10.0f}, {10.0f, 0.0f, 4.0f, 6.0f},
      {10.0f, 0.0f, 11.0f, 0.0f}, {5.0f, 5.0f, 1.0f, 5.0f},    {0.0f, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.from, c.to, c.step), c.expected) << c.from << " -> " << c.to;
  }
  // Across 0/360 the short way, stopping exactly on the target.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
  // The target is returned as given, 10 and not 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, RepeatAndPingPongWrapNegativeTime) {
  EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
  // Wraps upward, where fmod would give -1. PingPong of -1 likewise mirrors to 1.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(-1.0f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
  float v = 0.0f;
  float x = 0.0f;
  // 600 steps of 1/60 make 10 seconds, long against the smoothing time of 0.3. The velocity in v
  // must be passed on from step to step.
  for (int i = 0; i < 600; ++i) {
    x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);

  // Speed cap: one frame can move at most maxSpeed * dt (plus nothing carried yet).
  v = 0.0f;
  // At speed 2 for half a second the move is at most 1, although the target is 100 away.
  const float capped = Mathf::SmoothDamp(0.0f, 100.0f, v, 0.01f, 2.0f, 0.5f);
  EXPECT_LE(capped, 1.0f + 1e-4f);

  // A zero time step changes nothing, including the carried velocity.
  v = 3.0f;
  EXPECT_EQ(Mathf::SmoothDamp(4.0f, 4.0f, v, 0.3f, Mathf::Infinity, 0.0f), 4.0f);
  EXPECT_EQ(v, 3.0f);
}

TEST(Mathf, RoundingHalvesGoToEven) {
  // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
  EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
  EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
}

TEST(Mathf, ApproximatelyIsRelativeAndAcosIsClamped) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  // The tolerance grows with the values: 0.5 is allowed at a million, while 0.001 is too much at
  // 1.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-5f));
  // Rounding can push a cosine slightly past 1, where the standard acos returns NaN.
  EXPECT_FLOAT_EQ(Mathf::Acos(1.0000001f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::Asin(-1.5f), -Mathf::PI / 2.0f);
  EXPECT_GT(Mathf::Epsilon, 0.0f);
  EXPECT_FALSE(Mathf::IsFinite(Mathf::Infinity));
}

}  // namespace
}  // namespace vesk
