#pragma once
// Tyre grip as a function of slip: rises to an extremum, then falls to an
// asymptote while the tyre slides. Values are multiples of the wheel load.
#include "platform/core/reflect.h"

namespace vesk {

struct WheelFrictionCurve {
  /// Slip at the peak of grip (forward: slip speed over road speed; sideways: m/s per m/s).
  float extremumSlip = 0.4f;
  /// Grip at the peak, × load.
  float extremumValue = 1.0f;
  /// Slip from which the grip stays at the asymptote.
  float asymptoteSlip = 0.8f;
  /// Grip while sliding, × load.
  float asymptoteValue = 0.5f;
  /// Multiplier of the whole curve (1 = as drawn; 0 = no grip).
  float stiffness = 1.0f;

  /// Grip available at slip `s` (≥ 0), before stiffness: the peak value up to the extremum
  /// (so a rolling tyre holds), then a smooth fall to the asymptote.
  float Evaluate(float s) const;

  static void Reflect(RecordBuilder<WheelFrictionCurve>& b) {
    b.Field(VESK_MEMBER(WheelFrictionCurve, extremumSlip))
        .Field(VESK_MEMBER(WheelFrictionCurve, extremumValue))
        .Field(VESK_MEMBER(WheelFrictionCurve, asymptoteSlip))
        .Field(VESK_MEMBER(WheelFrictionCurve, asymptoteValue))
        .Field(VESK_MEMBER(WheelFrictionCurve, stiffness));
  }
};

}  // namespace vesk
