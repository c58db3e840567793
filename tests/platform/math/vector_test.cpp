/*
 * Checks vector arithmetic, angles and movement helpers against hand-worked values. Vector
 * equality tolerates a small distance, so EXPECT_EQ on whole vectors is approximate, and tests
 * that need an exact landing compare single components. Operations are also given zero-length
 * vectors and out-of-range blend factors or steps, which must give defined results.
 */
#include <gtest/gtest.h>

#include "support/math_expect.h"

namespace vesk {
namespace {

using vesk::test::Near;

// A squared distance of 1e-10 is a distance of 1e-5, so the pairs here sit just on either side at
// 9e-6 and 1.1e-5.
TEST(Vector, EqualityIsSquaredDistanceBelow1e10) {
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));  // 8.1e-11
  EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(0, 0, 1.1e-5f));   // 1.21e-10
  EXPECT_TRUE(Vector3(0, 0, 0) != Vector3(0, 0, 1.1e-5f));
  EXPECT_TRUE(Vector2(0, 0) == Vector2(9e-6f, 0));
  EXPECT_FALSE(Vector2(0, 0) == Vector2(0, 1.1e-5f));
}

TEST(Vector, NormalizedKeepsTinyVectorsZero) {
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
  EXPECT_EQ(Vector3::zero.normalized(), Vector3::zero);
  // A length of 2e-5 must already normalize while 1e-6 gives zero, so the cutoff has to stay
  // between them.
  EXPECT_TRUE(Near(Vector3(2e-5f, 0, 0).normalized(), Vector3::right));
  EXPECT_TRUE(Near(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f)));
  EXPECT_EQ(Vector2(0, 1e-6f).normalized(), Vector2::zero);
  Vector3 v(0, -5, 0);
  v.Normalize();
  EXPECT_TRUE(Near(v, Vector3::down));
}

TEST(Vector, AxesAndCrossFollowTheGameHandedness) {
  // With right as +x and up as +y this product is +z, so forward is +z. Changing the sign of Cross
  // would also flip the sign of angles measured about an axis.
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(-Vector3::forward, Vector3::back);
  EXPECT_EQ(Vector3(1, 2, 3)[2], 3.0f);
  Vector3 v;
  // Indexing returns a reference into the vector, with 1 meaning y.
  v[1] = 4.0f;
  EXPECT_EQ(v, Vector3(0, 4, 0));
}

TEST(Vector, AnglesAreUnsignedOrSignedAboutTheAxis) {
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
  // Tiny angles stay accurate rather than collapsing to zero.
  EXPECT_NEAR(Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 1e-4f, 0)), 0.0057296f, 1e-5f);

  struct Case {
    Vector3 from, to, axis;
    float expected;
  };
  const Case cases[] = {
      {Vector3::forward, Vector3::right, Vector3::up, 90.0f},
      {Vector3::forward, Vector3::left, Vector3::up, -90.0f},
      {Vector3::forward, Vector3::right, Vector3::down, -90.0f},
      {Vector3::forward, Vector3(1, 0, -1), Vector3::up, 135.0f},
      {Vector3::forward, Vector3(-1, 5, -1), Vector3::up, -101.0958f},  // full 3D angle, sign from the axis
      {Vector3::forward, Vector3::forward, Vector3::up, 0.0f},
  };
  for (const Case& c : cases) {
    // The axis decides just the sign. For (-1, 5, -1) the full angle is acos(-1 / sqrt(27)), about
    // 101.1 degrees, and the cross product with forward points against up, so it is negative.
    // Measuring within the plane around the axis would give -135 instead.
    const float a = Vector3::SignedAngle(c.from, c.to, c.axis);
    EXPECT_NEAR(a, c.expected, 1e-3f) << c.from << " -> " << c.to << " about " << c.axis;
    EXPECT_GE(a, -180.0f);
    EXPECT_LE(a, 180.0f);
  }
  // In 2D a counter-clockwise turn, from +x towards +y, is positive.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::Angle(Vector2(1, 1), Vector2(-1, 1)), 90.0f, 1e-4f);
}

TEST(Vector, LerpClampsAndMoveTowardsNeverOvershoots) {
  const Vector3 a(0, 0, 0), b(10, 0, 0);
  EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, 0, 0));
  EXPECT_EQ(Vector2::Lerp(Vector2::zero, Vector2::one, 5.0f), Vector2::one);

  struct Case {
    float step;
    Vector3 expected;
  };
  const Case cases[] = {{3.0f, {3, 0, 0}}, {10.0f, b}, {1e6f, b}, {0.0f, a}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Vector3::MoveTowards(a, b, c.step), c.expected)) << "step " << c.step;
  }
  // Repeated steps land exactly on the target and stay there.
  Vector3 p(1, 2, 3);
  const Vector3 goal(-4, 0.5f, 7);
  // The distance is about 6.58, so the eighteenth step of 0.37 arrives and is cut short. The other
  // 82 steps must not jitter around the goal.
  for (int i = 0; i < 100; ++i) p = Vector3::MoveTowards(p, goal, 0.37f);
  // Components are compared as plain floats because vector equality would accept a near miss.
  EXPECT_EQ(p.x, goal.x);
  EXPECT_EQ(p.z, goal.z);
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 1), 5.0f), Vector2(0, 1));
}

TEST(Vector, ProjectionsReflectionAndClamp) {
  const Vector3 v(3, 4, 5);
  // The axis has length 2, so its squared length must be divided out: 8 / 4 * 2 gives 4. Treating
  // it as a unit vector would give 16.
  EXPECT_TRUE(Near(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0)));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3(0, 2, 0)), Vector3(3, 0, 5)));
  // Here that division would be 0 / 0, so the zero axis needs its own result.
  EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
  EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2.0f), Vector3(0, 0, 2)));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2.0f), Vector3(0, 1, 0));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
  EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 0, 3)), Vector3(1, 0, 3));
  EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 0, 3)), Vector3(2, 5, 3));
}

TEST(Vector, SlerpTurnsDirectionAndLerpsLength) {
  const Vector3 a = Vector3::forward;
  const Vector3 b = Vector3::right * 3.0f;
  const float h = 0.70710678f;
  // Direction and length blend separately: halfway between forward and right is 45 degrees, and
  // halfway between lengths 1 and 3 is 2.
  EXPECT_TRUE(Near(Vector3::Slerp(a, b, 0.5f), Vector3(h, 0, h) * 2.0f));
  EXPECT_TRUE(Near(Vector3::Slerp(a, b, 7.0f), b));
  EXPECT_TRUE(Near(Vector3::Slerp(a, b, -1.0f), a));
  // Opposite directions still pass through a perpendicular one.
  const Vector3 mid = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
  EXPECT_NEAR(mid.magnitude(), 1.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Dot(mid, Vector3::forward), 0.0f, 1e-4f);
}

TEST(Vector, SmoothDampSettlesWithoutPassingTheTarget) {
  Vector3 p(0, 0, 0), vel;
  const Vector3 goal(5, -2, 1);
  for (int i = 0; i < 600; ++i) {
    // vel carries the speed from one frame to the next, so the same variable must be passed each
    // time. The loop covers 10 seconds, forty times the smoothing time of 0.25.
    p = Vector3::SmoothDamp(p, goal, vel, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
    // The motion starts at the origin, so this dot product turns negative once p has passed the
    // goal along the line of travel. The small margin allows for rounding.
    ASSERT_GE(Vector3::Dot(goal - p, goal), -1e-4f) << "went past at frame " << i;
  }
  EXPECT_TRUE(Near(p, goal, 1e-3f));
  Vector2 p2, v2;
  for (int i = 0; i < 600; ++i)
    p2 = Vector2::SmoothDamp(p2, Vector2(1, 1), v2, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
  EXPECT_NEAR(p2.x, 1.0f, 1e-3f);
}

TEST(Vector, Vector2AndVector3ConvertByDroppingOrAddingZ) {
  // Copy initialization compiles only while the conversions stay implicit, so making them explicit
  // would break this test.
  const Vector2 flat = Vector3(1, 2, 3);
  EXPECT_EQ(flat, Vector2(1, 2));
  const Vector3 lifted = Vector2(4, 5);
  EXPECT_EQ(lifted, Vector3(4, 5, 0));
  EXPECT_TRUE(Vector3(1, 2, 3).IsFinite());
  EXPECT_FALSE(Vector3(0, Mathf::Infinity, 0).IsFinite());
  EXPECT_FALSE(Vector2(std::nanf(""), 0).IsFinite());
}

}  // namespace
}  // namespace vesk
