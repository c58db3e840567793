/*
 * Polls Tab once a frame and flips the active flag of an object chosen in the scene; with no
 * target the key does nothing.
 */
#include "shell/hide_ui.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/input/input.h"

namespace vesk {

VESK_REGISTER(HideUI)

void HideUI::Reflect(TypeBuilder<HideUI>& t) {
  t.Purpose("Shows and hides a piece of the interface on Tab.");
  t.Field(VESK_MEMBER(HideUI, target));
}

void HideUI::Update() {
  GameObject* go = target;
  if (go && Input::GetKeyDown(KeyCode::Tab)) go->SetActive(!go->activeSelf());
}

}  // namespace vesk
