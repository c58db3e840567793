#pragma once
// A box of ammunition the player walks into: it adds AmmoCount bullets to the
// reserve of the weapon in hand. A box for one weapon slot fills that weapon
// only and is used up; a universal box (slot −1) fills any weapon every time
// and stays.
#include "platform/core/component.h"

namespace vesk {

class AmmoBox : public Behaviour {
  VESK_COMPONENT(AmmoBox, Behaviour)

 public:
  static void Reflect(TypeBuilder<AmmoBox>& t);

  /// Bullets added to the reserve; scene data.
  int AmmoCount = 32;
  /// The weapon slot the box fits, −1 for every weapon; scene data.
  int WeaponSwitchID = -1;

 protected:
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace vesk
