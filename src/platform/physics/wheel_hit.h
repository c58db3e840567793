#pragma once
// Ground contact of a wheel collider in the last physics step.
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/math/vector3.h"

namespace vesk {

class Collider;

struct WheelHit {
  /// World point where the tyre touches the ground, metres.
  Vector3 point;
  /// Ground normal there (unit, world axes).
  Vector3 normal;
  /// Rolling direction of the tyre on the ground (unit, world axes).
  Vector3 forwardDir;
  /// Sideways direction of the tyre on the ground, to its right (unit, world axes).
  Vector3 sidewaysDir;
  /// Suspension force pushing the body up, newtons.
  float force = 0;
  /// Longitudinal slip of the last step: tyre surface speed minus ground speed, over the ground speed.
  float forwardSlip = 0;
  /// Sideways slip of the last step: side speed over rolling speed.
  float sidewaysSlip = 0;
  /// The ground collider.
  Ref<Collider> collider;

  static void Reflect(RecordBuilder<WheelHit>& b) {
    b.Field(VESK_MEMBER(WheelHit, point))
        .Field(VESK_MEMBER(WheelHit, normal))
        .Field(VESK_MEMBER(WheelHit, force));
  }
};

}  // namespace vesk
