/*
 * Start schedules Disable by name, SecondsToDisable ahead, and Disable switches the object off.
 */
#include "shell/auto_disable.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(AutoDisable)

void AutoDisable::Reflect(TypeBuilder<AutoDisable>& t) {
  t.Purpose("Deactivates its object a set time of game time after it starts.");
  t.Field(VESK_MEMBER(AutoDisable, SecondsToDisable)).Unit("seconds");
  t.Method(VESK_MEMBER(AutoDisable, Disable));
}

void AutoDisable::Start() {
  // The string has to match the method registered in Reflect, so a rename must change both.
  Invoke("Disable", SecondsToDisable);
}

void AutoDisable::Disable() {
  gameObject()->SetActive(false);
}

}  // namespace vesk
