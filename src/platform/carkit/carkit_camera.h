#pragma once
// The car physics package's camera rig: it chases the car it follows from
// behind and above. Game code reads which car that is (the teleport spots
// move it); the package's scene manager, or the scene, says which car to follow.
#include "platform/core/component.h"

namespace vesk {

class CarkitCar;

class CarkitCamera : public Behaviour {
  VESK_COMPONENT(CarkitCamera, Behaviour)

 public:
  /// Registers the tuning fields with the type registry.
  static void Reflect(TypeBuilder<CarkitCamera>& t);

  /// The car the rig follows, or none; scene data, or written by the package when the player's car changes.
  Ref<CarkitCar> playerCar;
  /// Distance behind the car, metres; scene data.
  float distance = 6;
  /// Height above the car, metres; scene data.
  float height = 2;

 protected:
  /// Places the rig behind the followed car, looking at it, after the frame's movement.
  void LateUpdate() override;
};

}  // namespace vesk
