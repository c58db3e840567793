#pragma once
// The way into the helicopter: a trigger volume at the helicopter notices the
// player character standing beside it; the enter control then puts the
// character in (hidden, carried by this object), swaps the HUD and the
// third-person camera for the helicopter's own, and hands the controls to the
// flight controller. The exit control takes the character out again, only
// once the helicopter is on the ground.
#include "platform/core/component.h"

namespace vesk {

class GameObject;
class HelicopterController;
class Transform;

class HelicopterTriggerEnter : public Behaviour {
  VESK_COMPONENT(HelicopterTriggerEnter, Behaviour)

 public:
  /// Registers the scene references, the boarding state and the by-name methods.
  static void Reflect(TypeBuilder<HelicopterTriggerEnter>& t);

  /// The on-foot HUD; scene data.
  Ref<GameObject> GameManagerUI;
  /// The third-person camera rig; scene data.
  Ref<GameObject> TpsCamera;
  /// The helicopter's own on-screen interface; scene data.
  Ref<GameObject> HelicopterUI;
  /// The camera that follows the helicopter; scene data.
  Ref<GameObject> HelicopterCamera;
  /// The flight controller, enabled while the player flies; scene data.
  Ref<HelicopterController> HeliCon;
  /// Where the character stands after leaving; scene data.
  Ref<Transform> ExitHeliPos;
  /// The player character is inside the trigger volume.
  bool isStayTrigger = false;

  /// Boards when the player character is inside the trigger volume (the enter control).
  void ToEnterHeli();
  /// The boarding itself.
  void EnterHelicopter();
  /// Leaves the helicopter when it is on the ground (the exit control).
  void ExitHeli();

  /// The character captured from the trigger (kept after it walks away).
  GameObject* player() const { return Playerr; }

 protected:
  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  Ref<GameObject> Playerr;
};

}  // namespace vesk
