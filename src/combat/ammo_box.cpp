/*
 * A touching collider is traced up to its character, whose held weapon then decides whether
 * bullets are added and whether the box goes.
 */
#include "combat/ammo_box.h"

#include <vector>

#include "combat/weapon.h"
#include "platform/core/game_object.h"
#include "platform/core/play_tally.h"
#include "platform/core/register.h"
#include "platform/physics/collider.h"
#include "player/third_person_controller.h"

namespace vesk {

VESK_REGISTER(AmmoBox)

void AmmoBox::Reflect(TypeBuilder<AmmoBox>& t) {
  t.Purpose("A pick-up that adds ammunition to the player's weapon of its slot when walked into.");
  t.Field(VESK_MEMBER(AmmoBox, AmmoCount)).Field(VESK_MEMBER(AmmoBox, WeaponSwitchID));
}

void AmmoBox::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  // The character's colliders (its capsule, its limbs) lie on or under the character's object.
  ThirdPersonController* player = other->gameObject()->GetComponentInParent<ThirdPersonController>();
  // An unarmed player leaves the box unchanged for a later visit.
  if (!player || !player->IsArmed) return;
  Weapon* weapon = player->WeaponInUse;
  if (!weapon) return;
  // With a slot 2 weapon, a slot 2 box adds and goes, a −1 box adds and stays, and a slot 3 box
  // does nothing.
  const bool fits = weapon->WeaponSwitchID == WeaponSwitchID;
  if (fits || WeaponSwitchID == -1) {
    weapon->TotalBullets += AmmoCount;
    if (PlayTally* tally = PlayTally::Current(); tally && AmmoCount > 0)
      tally->ammunitionCollected += AmmoCount;
  }
  if (fits) Destroy(gameObject());
}

}  // namespace vesk
