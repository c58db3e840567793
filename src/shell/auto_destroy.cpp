/*
 * Passes its object to Destroy in Start, reading SecondsToDestroy once at that moment as the
 * delay; no per-frame code is involved.
 */
#include "shell/auto_destroy.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(AutoDestroy)

void AutoDestroy::Reflect(TypeBuilder<AutoDestroy>& t) {
  t.Purpose("Destroys its object a set time after it appears.");
  t.Field(VESK_MEMBER(AutoDestroy, SecondsToDestroy)).Unit("seconds");
}

void AutoDestroy::Start() {
  Destroy(gameObject(), SecondsToDestroy);
}

}  // namespace vesk
