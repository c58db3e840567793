#include "hud/game_manager_and_ui.h"

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "player/third_person_controller.h"
#include "player/touchfield.h"

namespace vesk {

VESK_REGISTER(GameManagerAndUI)

void GameManagerAndUI::Reflect(TypeBuilder<GameManagerAndUI>& t) {
  using G = GameManagerAndUI;
  t.ExecutionOrder(kExecutionOrder)
      .Field(VESK_MEMBER(G, PlayerCharacter))
      .Field(VESK_MEMBER(G, IsMobile))
      .Field(VESK_MEMBER(G, MobileUIPanel))
      .Field(VESK_MEMBER(G, MobileButtonsPanel))
      .Field(VESK_MEMBER(G, MobileButtonsDrivingPanel))
      .Hidden(VESK_MEMBER(G, MobileTouchfield))
      .Hidden(VESK_MEMBER(G, ControlMobilePanels))
      .Method(VESK_MEMBER(G, enable_mobile_panels_controll))
      .Method(VESK_MEMBER(G, MobileUI));
}

void GameManagerAndUI::Start() {
  if (!PlayerCharacter) PlayerCharacter = FindObjectOfType<ThirdPersonController>();
  // The panels keep their authored state for a moment, while the rest of
  // the scene starts up.
  Invoke("enable_mobile_panels_controll", 0.1f);
  if (GameObject* touch = GameObject::Find("Touch")) {
    MobileTouchfield = touch->GetComponent<Touchfield>();
    touch->SetActive(IsMobile);
  }
}

void GameManagerAndUI::Update() {
  MobileUI();
}

void GameManagerAndUI::enable_mobile_panels_controll() {
  ControlMobilePanels = true;
}

void GameManagerAndUI::MobileUI() {
  if (!ControlMobilePanels) return;
  if (!IsMobile) {
    if (GameObject* panel = MobileUIPanel) panel->SetActive(false);
    return;
  }
  const ThirdPersonController* player = PlayerCharacter;
  const bool driving = player && player->IsDriving;
  if (GameObject* panel = MobileButtonsPanel) panel->SetActive(!driving);
  if (GameObject* panel = MobileButtonsDrivingPanel) panel->SetActive(driving);
}

}  // namespace vesk
