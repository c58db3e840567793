/*
 * Start schedules Disable by name, and Disable switches off the whole object rather than this
 * component alone.
 */
#include "shell/auto_disable.h"

#include "platform/core/game_object.h"
#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(AutoDisable)

void AutoDisable::Reflect(TypeBuilder<AutoDisable>& t) {
  t.Field("SecondsToDisable", &AutoDisable::SecondsToDisable);
  // Start passes this same string to Invoke, so the two must match.
  t.Method("Disable", &AutoDisable::Disable);
}

void AutoDisable::Start() {
  Invoke("Disable", SecondsToDisable);
}

void AutoDisable::Disable() {
  gameObject()->SetActive(false);
}

}  // namespace vesk
