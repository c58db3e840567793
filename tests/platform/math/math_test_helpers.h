/*
 * Tolerant comparisons for the math tests. Near and SameRotation return an AssertionResult, so a
 * failed EXPECT_TRUE prints the values and not just "false".
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/math/math.h"

namespace vesk::testing {

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
  // Each axis is checked separately. A NaN component makes its comparison false and so counts as a
  // failure.
  if (Mathf::Abs(actual.x - expected.x) <= tol && Mathf::Abs(actual.y - expected.y) <= tol &&
      Mathf::Abs(actual.z - expected.z) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

// Same rotation (q and -q alike), within `degrees`.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected,
                                               float degrees = 1e-2f) {
  const float angle = Quaternion::Angle(actual, expected);
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is " << angle << " degrees from " << expected;
}

inline bool IsUnit(Quaternion q) {
  // Dot(q, q) is the squared length.
  return Mathf::Abs(Quaternion::Dot(q, q) - 1.0f) < 1e-5f;
}

}  // namespace vesk::testing
