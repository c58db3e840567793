#pragma once
// A spring with damping: wheel suspensions and hinge springs.
#include "platform/core/reflect.h"

namespace vesk {

struct JointSpring {
  /// Stiffness: N per metre of travel (suspension) or N·m per degree (hinge).
  float spring = 0;
  /// Damping: N per m/s (suspension) or N·m per degree/s (hinge).
  float damper = 0;
  /// Rest point: suspension 0 = fully extended .. 1 = fully compressed; hinge angle in degrees.
  float targetPosition = 0;

  static void Reflect(RecordBuilder<JointSpring>& b) {
    b.Field(VESK_MEMBER(JointSpring, spring))
        .Field(VESK_MEMBER(JointSpring, damper))
        .Field(VESK_MEMBER(JointSpring, targetPosition));
  }
};

}  // namespace vesk
