/*
 * Moves Playerr to PlayerPlace when a collider tagged "Player" enters the trigger.
 */
#include "shell/fix_inside.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace vesk {

VESK_REGISTER(FixInside)

void FixInside::Reflect(TypeBuilder<FixInside>& t) {
  t.Purpose("Puts the player back onto a fixed spot when it enters the trigger volume.");
  t.Field(VESK_MEMBER(FixInside, Playerr)).Field(VESK_MEMBER(FixInside, PlayerPlace));
}

void FixInside::OnTriggerEnter(Collider* other) {
  // The entering collider only sets off the move. The object moved is Playerr, so a tagged child
  // collider can still bring the whole referenced object back.
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  GameObject* target = Playerr;
  Transform* place = PlayerPlace;
  if (!target || !place) return;
  // Only the position: the player keeps its rotation, velocity and parent.
  target->transform()->SetPosition(place->position());
}

}  // namespace vesk
