#pragma once
// Expectations on the engine's vectors and rotations, shared by every test: component-wise
// nearness, the same turn, unit length. The predicates (Near, SameRotation) go inside
// EXPECT_TRUE and print both values; the Expect... helpers report each component.
#include <gtest/gtest.h>

#include "platform/math/math.h"

namespace vesk::test {

/// `actual` within `tol` of `expected` on every axis.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
  if (Mathf::Abs(actual.x - expected.x) <= tol && Mathf::Abs(actual.y - expected.y) <= tol &&
      Mathf::Abs(actual.z - expected.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

/// Same rotation (q and -q alike), within `degrees`.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected,
                                               float degrees = 1e-2f) {
  const float angle = Quaternion::Angle(actual, expected);
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is " << angle << " degrees from " << expected;
}

inline bool IsUnit(Quaternion q) {
  return Mathf::Abs(Quaternion::Dot(q, q) - 1.0f) < 1e-5f;
}

/// Each component of `actual` within `tolerance` of `expected`, reported one by one.
inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Two rotations are the same turn when they carry every axis to the same place, within
/// `tolerance` on each component.
inline void ExpectSameTurn(Quaternion actual, Quaternion expected, float tolerance) {
  for (Vector3 axis : {Vector3::right, Vector3::up, Vector3::forward})
    ExpectNear(actual * axis, expected * axis, tolerance);
}

}  // namespace vesk::test
