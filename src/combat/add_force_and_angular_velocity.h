#pragma once
// Gives a rigid body a push and a spin when it starts: the pieces of a broken
// object flying apart, a casing thrown from a weapon. Either can be random.
#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace vesk {

class AddForceAndAngularVelocity : public Behaviour {
  VESK_COMPONENT(AddForceAndAngularVelocity, Behaviour)

 public:
  static void Reflect(TypeBuilder<AddForceAndAngularVelocity>& t);

  /// Impulse in the body's local axes, N·s; scene data (replaced when random).
  Vector3 Force;
  /// Initial spin in world axes, radians per second; scene data (replaced when random).
  Vector3 AngularVelocity;
  /// Replace Force with three uniform values in ±RandomForceRange; scene data.
  bool GenerateRandomForce = false;
  /// Bound of each random force component; scene data.
  float RandomForceRange = 0;
  /// Replace AngularVelocity with three uniform values in ±RandomAngularVelocityRange; scene data.
  bool GenerateRandomAngularVelocity = false;
  /// Bound of each random spin component; scene data.
  float RandomAngularVelocityRange = 0;

 protected:
  void Start() override;
};

}  // namespace vesk
