#pragma once
// A target that slides along its own x axis and turns around whenever
// something lies within half a metre to its right or left.
#include "platform/core/component.h"

namespace vesk {

class ShootTargetMovement : public Behaviour {
  VESK_COMPONENT(ShootTargetMovement, Behaviour)

 public:
  static void Reflect(TypeBuilder<ShootTargetMovement>& t);

  /// Sliding speed, m/s; scene data.
  float Speed = 3;
  /// Moving toward its local +x (else −x); scene data, flipped at each turn.
  bool rightmovement = false;

 protected:
  void Update() override;
};

}  // namespace vesk
