#pragma once
// A sliding double door: while the player is closer than PlayerDistanceToOpen
// to the door, its two leaves ease apart, the right one along its own right
// axis and the left one against its own; once the player is away they ease
// back to where they started.
#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace vesk {

class ThirdPersonController;
class Transform;

class SciFiDoor : public Behaviour {
  VESK_COMPONENT(SciFiDoor, Behaviour)

 public:
  /// Registers the tuning fields, the leaves and the positions the door keeps.
  static void Reflect(TypeBuilder<SciFiDoor>& t);

  /// The door opens while the player is closer than this to the door, metres; scene data.
  float PlayerDistanceToOpen = 5;
  /// How far each leaf slides, metres; scene data.
  float DoorMovementLenght = 2;
  /// Easing rate of the leaves, per second; scene data.
  float DoorSpeed = 8;
  /// Left leaf; scene data.
  Ref<Transform> LeftDoor;
  /// Right leaf; scene data.
  Ref<Transform> RightDoor;

 protected:
  /// Keeps the closed and open positions of both leaves and finds the player.
  void Start() override;
  /// Opens, closes or rests, by the player's distance.
  void Update() override;

 private:
  Vector3 RightDoorStartPosition;
  Vector3 LeftDoorStartPosition;
  Vector3 rightDoorOpenedPosition;
  Vector3 leftDoorOpenedPosition;
  Ref<ThirdPersonController> player;
};

}  // namespace vesk
