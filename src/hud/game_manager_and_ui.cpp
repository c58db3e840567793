/*
 * Keeps the on-foot HUD in step with the player character. Start records the crosshair's size,
 * finds the player when scene data names none and delays the panel switching. Update then
 * refreshes the crosshair, weapon labels, health bar and touch panels, and after them the hiding
 * of the whole HUD and the prompt. CurrentSize carries the crosshair's size from one frame to the
 * next; the rest is read afresh from the player and its weapon. A missing player or widget skips
 * the work that needs it.
 */
#include "hud/game_manager_and_ui.h"

#include <memory>
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/third_person_controller.h"
#include "player/touchfield.h"

namespace vesk {

VESK_REGISTER(GameManagerAndUI)

void GameManagerAndUI::Reflect(TypeBuilder<GameManagerAndUI>& t) {
  t.Purpose("The HUD: crosshair, scope, weapon counts, health bar, prompts, and the phone panels.");
  using G = GameManagerAndUI;
  t.ExecutionOrder(kExecutionOrder)
      .Field(VESK_MEMBER(G, PlayerCharacter))
      .Field(VESK_MEMBER(G, IsMobile))
      .Field(VESK_MEMBER(G, HiddenAllUiWhenDie))
      .Field(VESK_MEMBER(G, HiddenUIWhenPressF2))
      .Field(VESK_MEMBER(G, All_UI))
      .Field(VESK_MEMBER(G, MobileUIPanel))
      .Field(VESK_MEMBER(G, MobileButtonsPanel))
      .Field(VESK_MEMBER(G, MobileButtonsDrivingPanel))
      .Field(VESK_MEMBER(G, ShowInteractText))
      .Field(VESK_MEMBER(G, InteractText))
      .Hidden(VESK_MEMBER(G, MobileTouchfield))
      .Hidden(VESK_MEMBER(G, ControlMobilePanels))
      .Field(VESK_MEMBER(G, ScaleCrosshairWithPrecision))
      .Field(VESK_MEMBER(G, HiddenWhenDriving))
      .Field(VESK_MEMBER(G, Crosshair))
      .Field(VESK_MEMBER(G, CrosshairSensibility))
      .Hidden(VESK_MEMBER(G, CrosshairStartSize))
      .Hidden(VESK_MEMBER(G, CurrentSize))
      .Field(VESK_MEMBER(G, Scope))
      .Field(VESK_MEMBER(G, DisplayWeaponInformation))
      .Field(VESK_MEMBER(G, WeaponName))
      .Field(VESK_MEMBER(G, BulletsCount))
      .Field(VESK_MEMBER(G, DisplayHeatlhBar))
      .Field(VESK_MEMBER(G, HealthBar))
      .Method(VESK_MEMBER(G, enable_mobile_panels_controll))
      .Method(VESK_MEMBER(G, MobileUI))
      .Method(VESK_MEMBER(G, ControllCrosshair))
      .Method(VESK_MEMBER(G, DisplayWeaponInfo))
      .Method(VESK_MEMBER(G, DisplayHealth));
}

void GameManagerAndUI::Start() {
  if (Image* crosshair = Crosshair) {
    // Only x serves as the size to return to, because the scaling is uniform: an authored scale of
    // (1.5, 2, 1) is drawn as 1.5 on all three axes once ControllCrosshair runs.
    CrosshairStartSize = crosshair->transform()->localScale();
    CurrentSize = CrosshairStartSize.x;
  }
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
  ControllCrosshair();
  DisplayWeaponInfo();
  DisplayHealth();
  MobileUI();

  const ThirdPersonController* player = PlayerCharacter;
  GameObject* all = All_UI;
  // Hidden again every frame while dead: an F2 press below shows the HUD
  // for this one frame only.
  if (all && player && player->IsDead && HiddenAllUiWhenDie) all->SetActive(false);
  if (all && HiddenUIWhenPressF2 && Input::GetKeyDown(KeyCode::F2)) all->SetActive(!all->activeInHierarchy());

  ShowInteractPrompt();
}

void GameManagerAndUI::ShowInteractPrompt() {
  if (!ShowInteractText) return;
  Text* label = InteractText;
  const ThirdPersonController* player = PlayerCharacter;
  if (!label || !player) return;
  // At a weapon lying inside a vehicle's entry area, the vehicle wins.
  if (player->ToEnterVehicle)
    label->text = "Press [F] to drive the vehicle";
  else if (player->ToPickupWeapon)
    label->text = "Press [F] to pick up weapon";
  else
    label->text.clear();
}

void GameManagerAndUI::ControllCrosshair() {
  if (!ScaleCrosshairWithPrecision) return;
  Image* crosshair = Crosshair;
  // Closes a share of the gap to the start size. In a 0.02 s frame the share is 0.1, so size 2
  // eases to 1.9 when the start size is 1. A steady spread of 0.2 at sensibility 0.15 adds 0.09
  // per frame, so the drawn size settles 0.81 above the start size.
  CurrentSize = Mathf::Lerp(CurrentSize, CrosshairStartSize.x, Time::deltaTime() * 5.0f);
  if (crosshair) crosshair->transform()->SetLocalScale(Vector3(CurrentSize, CurrentSize, CurrentSize));

  const ThirdPersonController* player = PlayerCharacter;
  // An unarmed player counts as having no weapon here, which stops the widening and also switches
  // the scope overlay off below.
  const Weapon* weapon = player && player->IsArmed ? player->WeaponInUse.get() : nullptr;
  bool scoped = false;
  if (weapon) {
    // Grown after the scale is written: a shot shows on the crosshair next frame.
    CurrentSize += weapon->ShotErrorProbability * 3.0f * CrosshairSensibility;
    scoped = player->IsAiming && weapon->LooksThroughScope();
  }
  if (Image* scope = Scope) {
    // scoped is true only if weapon is set, so the pointer can be used here. The sprite is set
    // before the overlay is switched on, so it opens with this weapon's own scope.
    if (scoped) scope->sprite = weapon->ScopeTexture;
    scope->gameObject()->SetActive(scoped);
  }

  if (!crosshair || !player) return;
  // Outside aiming this branch decides alone and brings the crosshair back when driving ends; the
  // death check is then not reached.
  if (HiddenWhenDriving && !player->IsAiming) {
    crosshair->gameObject()->SetActive(!player->IsDriving);
  } else if (HiddenAllUiWhenDie && player->IsDead) {
    // Only a dead player loses the crosshair here; a living one keeps it
    // while aiming, and scenes without HiddenWhenDriving keep it at all.
    crosshair->gameObject()->SetActive(false);
  }
}

void GameManagerAndUI::DisplayWeaponInfo() {
  if (!DisplayWeaponInformation) return;
  const ThirdPersonController* player = PlayerCharacter;
  // Unlike the crosshair, the labels do not ask for IsArmed: they follow WeaponInUse alone.
  const Weapon* weapon = player ? player->WeaponInUse.get() : nullptr;
  Text* name = WeaponName;
  Text* count = BulletsCount;
  if (!weapon) {
    if (name) name->text.clear();
    if (count) count->text.clear();
    return;
  }
  if (count) {
    // Both counts must be used up for the red text: 0 and 30 still reads "0/30" in white.
    if (weapon->TotalBullets > 0 || weapon->BulletsAmounts > 0) {
      count->text = std::to_string(weapon->BulletsAmounts);
      count->text += '/';
      count->text += std::to_string(weapon->TotalBullets);
      // The colour is set along with the text, or the counts would stay red after "No ammo".
      count->color = Color::white;
    } else {
      count->text = "No ammo";
      count->color = Color::red;
    }
  }
  if (name) name->text = weapon->WeaponName;
}

void GameManagerAndUI::DisplayHealth() {
  if (!DisplayHeatlhBar) return;
  Image* bar = HealthBar;
  const ThirdPersonController* player = PlayerCharacter;
  if (!bar || !player) return;
  // Health 100 is a full bar. With Health 50 and a 0.02 s frame, a full bar moves a fifth of the
  // way, from 1 to 0.9.
  bar->fillAmount = Mathf::Lerp(bar->fillAmount, player->Health / 100.0f, Time::deltaTime() * 10.0f);
}

void GameManagerAndUI::enable_mobile_panels_controll() {
  // Start schedules this through its name as a string, so a rename must change that string and the
  // entry in Reflect as well.
  ControlMobilePanels = true;
}

void GameManagerAndUI::MobileUI() {
  if (!ControlMobilePanels) return;
  if (!IsMobile) {
    if (GameObject* panel = MobileUIPanel) panel->SetActive(false);
    return;
  }
  const ThirdPersonController* player = PlayerCharacter;
  // Without a player the on-foot buttons are shown, as driving is then false.
  const bool driving = player && player->IsDriving;
  if (GameObject* panel = MobileButtonsPanel) panel->SetActive(!driving);
  if (GameObject* panel = MobileButtonsDrivingPanel) panel->SetActive(driving);
}

}  // namespace vesk
