#pragma once
// One angle limit of a character joint, in degrees.
#include "platform/core/reflect.h"

namespace vesk {

struct SoftJointLimit {
  /// The limit angle, degrees.
  float limit = 0;
  /// Restitution when the limit is hit, 0..1.
  float bounciness = 0;

  static void Reflect(RecordBuilder<SoftJointLimit>& b) {
    b.Field(VESK_MEMBER(SoftJointLimit, limit)).Field(VESK_MEMBER(SoftJointLimit, bounciness));
  }
};

}  // namespace vesk
