#pragma once
// A trigger volume that puts the player object back onto a fixed spot when
// the player enters it (a pit or a wall gap the character must not pass).
#include "platform/core/component.h"

namespace vesk {

class GameObject;
class Transform;

class FixInside : public Behaviour {
  VESK_COMPONENT(FixInside, Behaviour)

 public:
  /// Registers the tuning fields.
  static void Reflect(TypeBuilder<FixInside>& t);

  /// The object moved onto the spot (the player); scene data.
  Ref<GameObject> Playerr;
  /// The spot: its world position is where Playerr is put; scene data.
  Ref<Transform> PlayerPlace;

 protected:
  /// A collider on a "Player"-tagged object entering the volume moves Playerr to PlayerPlace.
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace vesk
