/*
 * Start schedules the destruction once, for the whole object and not just this component, so no
 * per-frame countdown is needed.
 */
#include "shell/auto_destroy.h"

#include "platform/core/game_object.h"
#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(AutoDestroy)

void AutoDestroy::Reflect(TypeBuilder<AutoDestroy>& t) {
  t.Field("SecondsToDestroy", &AutoDestroy::SecondsToDestroy);
}

void AutoDestroy::Start() {
  Destroy(gameObject(), SecondsToDestroy);
}

}  // namespace vesk
