#pragma once
// Angle limits of a hinge, in degrees.
#include "platform/core/reflect.h"

namespace vesk {

struct JointLimits {
  /// Lowest and highest hinge angle, degrees (−180 .. 180).
  float min = 0;
  float max = 0;
  /// Restitution when the limit is hit, 0..1.
  float bounciness = 0;

  static void Reflect(RecordBuilder<JointLimits>& b) {
    b.Field(VESK_MEMBER(JointLimits, min))
        .Field(VESK_MEMBER(JointLimits, max))
        .Field(VESK_MEMBER(JointLimits, bounciness));
  }
};

}  // namespace vesk
