/*
 * Fixes the rotation conventions by turning known axes, then checks the conversions and blends
 * built on them. Most expectations compare rotations or rotated vectors rather than raw
 * components, because q and -q mean the same turn and one rotation can have several Euler triples.
 * Degenerate input such as zero vectors, parallel axes and NaN is expected to give a usable unit
 * rotation, often the identity.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/math_expect.h"

namespace vesk {
namespace {

using vesk::test::IsUnit;
using vesk::test::Near;
using vesk::test::SameRotation;

// Forward is +z and up is +y. A pitch of 30 takes forward to (0, -sin 30, cos 30), which is (0,
// -0.5, 0.866), so positive pitch looks down.
TEST(Quaternion, PositivePitchTurnsForwardDownAndYawTurnsItRight) {
  EXPECT_TRUE(Near(Quaternion::Euler(30, 0, 0) * Vector3::forward, Vector3(0, -0.5f, 0.8660254f)));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
  EXPECT_TRUE(Near(Quaternion::identity() * Vector3(1, 2, 3), Vector3(1, 2, 3)));
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
  const Vector3 angles[] = {{30, 40, 50}, {-70, 200, 10}, {89, 271, 359}, {10, 0, 90}};
  for (const Vector3& e : angles) {
    // The rightmost factor acts first, so this product rolls about z, then pitches about x, then
    // yaws about y. Swapping factors gives a different rotation as soon as two of the angles are
    // non-zero.
    const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                                Quaternion::AngleAxis(e.x, Vector3::right) *
                                Quaternion::AngleAxis(e.z, Vector3::forward);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed, 1e-3f)) << e;
  }
  // a * b applies b first: pitching forward down 90 then yawing leaves it pointing down.
  const Quaternion yawAfterPitch = Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0);
  EXPECT_TRUE(Near(yawAfterPitch * Vector3::forward, Vector3::down));
  // In this order the yaw first turns forward to right. That is the pitch axis itself, so the
  // pitch then leaves it where it is.
  const Quaternion pitchAfterYaw = Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(Near(pitchAfterYaw * Vector3::forward, Vector3::right));
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
  // Angles already in the read-back form come back unchanged.
  const Vector3 canonical[] = {
      {0, 0, 0},    {30, 0, 0},    {0, 90, 0},    {0, 0, 45},       {10, 20, 30},         {330, 200, 100},
      {89, 45, 10}, {271, 45, 10}, {89.9f, 0, 0}, {270.1f, 300, 5}, {45, 359.5f, 359.5f},
  };
  // DeltaAngle compares around the circle, so a zero that reads back as 359.99 is a difference of
  // 0.01 and not of nearly 360.
  for (const Vector3& e : canonical) {
    const Vector3 back = Quaternion::Euler(e).eulerAngles();
    SCOPED_TRACE(::testing::Message() << e << " read back as " << back);
    EXPECT_NEAR(Mathf::DeltaAngle(back.x, e.x), 0.0f, 2e-2f);
    EXPECT_NEAR(Mathf::DeltaAngle(back.y, e.y), 0.0f, 2e-2f);
    EXPECT_NEAR(Mathf::DeltaAngle(back.z, e.z), 0.0f, 2e-2f);
  }
  // Anything else reads back as some triple in [0, 360) that rebuilds the same rotation.
  const Vector3 other[] = {
      {120, 10, 20}, {-30, -45, -60}, {400, 725, -370}, {90, 30, 20},        {-90, 30, 20},
      {270, 0, 0},   {0, -1e-5f, 0},  {180, 0, 0},      {89.9999f, 10, 170},
  };
  for (const Vector3& e : other) {
    const Quaternion q = Quaternion::Euler(e);
    const Vector3 back = q.eulerAngles();
    SCOPED_TRACE(::testing::Message() << e << " read back as " << back);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // The yaw of -1e-5 is the hard case for this bound. Floats just below 360 are about 3e-5
      // apart, so simply adding 360 would round to exactly 360 and leave the half-open range.
      EXPECT_LT(back[i], 360.0f);
    }
    // The angles themselves may differ: {120, 10, 20} is the same rotation as {60, 190, 200},
    // because 180 - x with half a turn added to y and z changes nothing.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 2e-2f));
  }
  // Straight up or down, the roll is folded into the yaw.
  EXPECT_EQ(Quaternion::Euler(90, 30, 20).eulerAngles().z, 0.0f);
}

TEST(Quaternion, EulerRoundTripHoldsForRandomRotations) {
  // The fixed seed makes a failing rotation come up again at the same iteration.
  Random::InitState(7);
  for (int i = 0; i < 2000; ++i) {
    const Quaternion q = Random::rotation();
    const Vector3 e = q.eulerAngles();
    ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-2f)) << e;
  }
}

TEST(Quaternion, LookRotationPointsForwardWithUpAsCloseAsPossible) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity()));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  // The direction has length sqrt(2), and equal parts down and forward mean a pitch of 45 degrees.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3(0, -1, 1)), Quaternion::Euler(45, 0, 0)));

  const Vector3 dir = Vector3(1, 2, -3).normalized();
  const Vector3 wantUp = Vector3(0.3f, 1, 0.2f);
  // Scaling the direction by 5 must not affect the result, and wantUp is deliberately not
  // perpendicular to dir.
  const Quaternion q = Quaternion::LookRotation(dir * 5.0f, wantUp);
  EXPECT_TRUE(IsUnit(q));
  EXPECT_TRUE(Near(q * Vector3::forward, dir));
  // The rotated up lies in the plane of forward and the wanted up, on the wanted side.
  const Vector3 up = q * Vector3::up;
  // The cross product is the normal of the plane through dir and wantUp, so a zero dot product
  // puts up inside that plane. An upside-down result would pass this too, which is why the sign is
  // checked next.
  EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(dir, wantUp).normalized()), 0.0f, 1e-4f);
  EXPECT_GT(Vector3::Dot(up, wantUp), 0.0f);

  // A zero forward names no direction, so the result falls back to the identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity());
}

TEST(Quaternion, LookRotationAlongUpIsStillAValidRotation) {
  struct Case {
    Vector3 forward, up;
  };
  // In each case the cross product of up and forward is zero, so it gives no sideways axis to
  // build the rotation from. The loop therefore checks where forward ends up and that the result
  // is a finite unit quaternion, but leaves the roll open.
  const Case cases[] = {
      {Vector3::up, Vector3::up},
      {Vector3::down, Vector3::up},
      {Vector3(0, 3, 0), Vector3(0, -2, 0)},
      {Vector3::right, Vector3::right},
      {Vector3::forward, Vector3::zero},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    SCOPED_TRACE(::testing::Message() << c.forward << " up " << c.up << " -> " << q);
    EXPECT_TRUE(q.IsFinite());
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(Near(q * Vector3::forward, c.forward.normalized()));
  }
  // Looking straight up or down is a pure pitch.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::up), Quaternion::Euler(-90, 0, 0)));
  // These two checks do fix the roll for the default up: of the many rotations that look straight
  // down, the one with no yaw or roll is expected.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
}

TEST(Quaternion, FromToRotationIsMinimalIncludingOppositeVectors) {
  struct Case {
    Vector3 from, to;
  };
  // Exactly opposite vectors have no unique turning axis, so some perpendicular one has to be
  // picked. The last pair is only about 0.006 degrees short of opposite, where the cross product
  // is tiny but not zero.
  const Case cases[] = {
      {Vector3::forward, Vector3::right},
      {Vector3::up, Vector3(1, 1, 1)},
      {Vector3(2, 0, 0), Vector3(0, 0, 7)},
      {Vector3::forward, Vector3::back},
      {Vector3::up, Vector3::down},
      {Vector3::right, Vector3::left},
      {Vector3(1, 2, 3), Vector3(-1, -2, -3)},
      {Vector3(1, 2, 3), Vector3(2, 4, 6)},
      {Vector3(0, 1, 1e-4f), Vector3::down},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " gives " << q);
    EXPECT_TRUE(IsUnit(q));
    // Lengths are not carried over, since a rotation cannot turn length 2 into length 7, so both
    // sides are normalized.
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()));
    // This is the check for minimality. An extra twist about the target would still carry from
    // onto to, but would make the total angle larger than the angle between the vectors.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 2e-2f);
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity());
}

TEST(Quaternion, InverseAngleAxisAndEquality) {
  const Quaternion q = Quaternion::Euler(10, 200, -35);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity(), 1e-3f));
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));

  float angle = 0.0f;
  Vector3 axis;
  // The axis has length 2, which must neither scale the angle nor survive in the axis that is read
  // back.
  Quaternion::AngleAxis(75, Vector3(0, 0, -2)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 75.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3::back));
  EXPECT_EQ(Quaternion::AngleAxis(75, Vector3::zero), Quaternion::identity());

  // Small angles between rotations are not lost to acos rounding.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(0.05f, Vector3::up)), 0.05f,
              1e-3f);
  // The yaws 10 and 350 are 20 degrees apart across zero, not 340.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-3f);

  // q and -q are the same rotation.
  EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
  // One degree of yaw leaves the quaternion dot product at about 0.99996, and that must still
  // count as different.
  EXPECT_FALSE(q == Quaternion::Euler(10, 201, -35));
}

TEST(Quaternion, LerpAndSlerpClampTAndTakeTheShortWay) {
  const Quaternion a = Quaternion::identity();
  const Quaternion b = Quaternion::AngleAxis(120, Vector3::up);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(30, Vector3::up)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 5.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -5.0f), a));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 5.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -5.0f), a));
  // At the midpoint the linear blend agrees with Slerp by symmetry, giving 60 of 120 degrees.
  // Elsewhere the two differ in pace, so the next line asks just for unit length.
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(60, Vector3::up)));
  EXPECT_TRUE(IsUnit(Quaternion::Lerp(a, b, 0.3f)));
  // With t = 2 the 60 degree turn is carried on to 120, which is b.
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, Quaternion::AngleAxis(60, Vector3::up), 2.0f), b));

  // The same target written as -q still blends the short way.
  const Quaternion c = Quaternion::AngleAxis(90, Vector3::up);
  // The dot product of a and negC is about -0.707. Blending without flipping a sign would go the
  // long way round and give -135 degrees at the midpoint instead of 45.
  const Quaternion negC(-c.x, -c.y, -c.z, -c.w);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negC, 0.5f), Quaternion::AngleAxis(45, Vector3::up)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negC, 0.5f), Quaternion::AngleAxis(45, Vector3::up)));
}

TEST(Quaternion, RotateTowardsNeverOvershoots) {
  const Quaternion from = Quaternion::Euler(0, 10, 0);
  const Quaternion to = Quaternion::Euler(0, 100, 0);
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 40, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 500), to));
  Quaternion q = from;
  // The gap is 90 degrees, so twelve steps of 7 cover 84 and the thirteenth has to stop after 6.
  // The remaining seven steps check that the rotation stays on the target.
  for (int i = 0; i < 20; ++i) q = Quaternion::RotateTowards(q, to, 7);
  EXPECT_TRUE(SameRotation(q, to, 1e-3f));
}

TEST(Quaternion, NormalizeSafeTurnsDegenerateRotationsIntoUnitOnes) {
  EXPECT_EQ(Quaternion::NormalizeSafe({0, 0, 0, 0}), Quaternion::identity());
  // A NaN cannot be scaled away, so the whole quaternion is replaced although its w looks valid.
  EXPECT_EQ(Quaternion::NormalizeSafe({std::nanf(""), 0, 0, 1}), Quaternion::identity());
  EXPECT_EQ(Quaternion::NormalizeSafe({0, 0, 0, 2}), Quaternion::identity());
  // A wrong length alone keeps the rotation: (0, 3, 0, 0) scales to a half turn about up rather
  // than to the identity.
  const Quaternion halfTurn = Quaternion::NormalizeSafe({0, 3, 0, 0});
  EXPECT_FLOAT_EQ(halfTurn.y, 1.0f);
  EXPECT_TRUE(Near(halfTurn * Vector3::forward, Vector3::back));
  EXPECT_TRUE(IsUnit(Quaternion(1, 2, 3, 4).normalized()));
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

}  // namespace
}  // namespace vesk
