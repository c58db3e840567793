/*
 * Each frame RotateAxis, scaled by Speed and the elapsed game time, becomes a small turn in
 * degrees, applied in the chosen Space.
 */
#include "camera/vesk_tps_auto_rotator.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/core/time.h"

namespace vesk {

VESK_REGISTER(VeskTPSAutoRotator)

void VeskTPSAutoRotator::Reflect(TypeBuilder<VeskTPSAutoRotator>& t) {
  t.Purpose("Turns its object continuously about an axis (decorations).");
  using R = VeskTPSAutoRotator;
  t.Group("Auto Rotate")
      .Field(VESK_MEMBER(R, Speed))
      .Field(VESK_MEMBER(R, RotateAxis))
      .Unit("degrees per second")
      .Field(VESK_MEMBER(R, Space));
}

void VeskTPSAutoRotator::Update() {
  // One Euler increment per frame, applied about z, then x, then y.
  const Vector3 increment = RotateAxis * (Speed * Time::deltaTime());
  // A zero axis, zero Speed or frozen time ends here, leaving the transform untouched.
  if (increment.sqrMagnitude() == 0) return;
  transform()->Rotate(increment, Space);
}

}  // namespace vesk
