#include "vehicles/helicopter_board_button.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "vehicles/helicopter_trigger_enter.h"

namespace vesk {

VESK_REGISTER(HelicopterBoardButton)

void HelicopterBoardButton::Reflect(TypeBuilder<HelicopterBoardButton>& t) {
  t.Purpose("Shows the helicopter's Board button only while the player stands at its door.");
  t.Field(VESK_MEMBER(HelicopterBoardButton, Trigger)).Field(VESK_MEMBER(HelicopterBoardButton, Button));
}

void HelicopterBoardButton::Update() {
  // Without a boarding area the button is left as the scene has it.
  const HelicopterTriggerEnter* trigger = Trigger;
  GameObject* button = Button;
  if (!trigger || !button) return;
  // Runs after the frame's physics steps, so the button follows the step that saw the character come or go.
  if (button->activeSelf() != trigger->isStayTrigger) button->SetActive(trigger->isStayTrigger);
}

}  // namespace vesk
