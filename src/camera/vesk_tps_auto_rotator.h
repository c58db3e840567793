#pragma once
// Keeps a decorative object (a sign, a fan, a pickup) turning at a constant
// rate in game time, so it slows with slow motion and stops while time is
// frozen. It reads no input and talks to no other component.
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"

namespace vesk {

class VeskTPSAutoRotator : public Behaviour {
  VESK_COMPONENT(VeskTPSAutoRotator, Behaviour)

 public:
  /// Registers the tuning fields with the type registry.
  static void Reflect(TypeBuilder<VeskTPSAutoRotator>& t);

  // ---- Auto Rotate ----
  /// Rate multiplier; scene data.
  float Speed = 1;
  /// Degrees per second about x, y and z at Speed 1; scene data.
  Vector3 RotateAxis;
  /// Axes turned about: World (0) the world's, Self (1) the object's own; scene data.
  vesk::Space Space = vesk::Space::World;

 protected:
  /// Turns the object by RotateAxis × Speed × the frame's game time.
  void Update() override;
};

}  // namespace vesk
