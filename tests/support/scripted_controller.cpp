#include "scripted_controller.h"

#include "platform/core/register.h"

namespace vesk::test {

VESK_REGISTER(ScriptedController)

void ScriptedController::Update() {
  if (!IsDead && !DisableAllMove && onFrame) onFrame();
  // Dead, or locked (perhaps by the frame's work): the character's own frame then runs only the
  // death freeze or the lock.
  if (IsDead || DisableAllMove) ThirdPersonController::Update();
}

}  // namespace vesk::test
