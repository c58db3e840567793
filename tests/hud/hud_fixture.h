#pragma once
// The playable scene of GameFixture with a HUD laid out under an offset
// parent: the crosshair (authored at scale 1.2), the scope, the weapon
// labels, the health bar and the prompt, all under All_UI. The character is a
// ScriptedController, so tests set its state directly, and it holds a rifle
// whose behaviour is switched off, so only the fields a test sets are seen.
// BuildHud leaves the scene started, one frame in.
#include <memory>

#include "combat/weapon.h"
#include "game/game_fixture.h"
#include "game/scripted_controller.h"
#include "platform/core/time.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace vesk::test {

class HudFixture : public GameFixture {
 protected:
  static constexpr float kStartSize = 1.2f;

  void BuildHud(bool mobile = false) {
    Build({.mobile = mobile, .controllerType = &ScriptedController::StaticType()});
    scripted = static_cast<ScriptedController*>(player);

    GameObject* rifleObject = scene().CreateGameObject("Rifle", playerObject->transform());
    rifle = rifleObject->AddComponent<Weapon>();
    rifle->SetEnabled(false);
    rifle->WeaponName = "Rifle";

    GameObject* root = scene().CreateGameObject("HUD Root");
    root->AddComponent<RectTransform>()->anchoredPosition = {37, -21};
    root->AddComponent<Canvas>();
    allUi = Stretch("All_UI", root->transform());
    crosshair = Element<Image>("Crosshair");
    crosshair->transform()->SetLocalScale({kStartSize, kStartSize, kStartSize});
    scope = Element<Image>("Scope");
    scope->gameObject()->SetActive(false);
    weaponName = Element<Text>("WeaponName");
    bulletsCount = Element<Text>("BulletsCount");
    interactText = Element<Text>("InteractText");
    healthBar = Element<Image>("HealthBar");
    healthBar->type = ImageType::Filled;

    hud->HiddenAllUiWhenDie = true;
    hud->HiddenUIWhenPressF2 = true;
    hud->All_UI = allUi;
    hud->ShowInteractText = true;
    hud->InteractText = interactText;
    hud->ScaleCrosshairWithPrecision = true;
    hud->HiddenWhenDriving = true;
    hud->Crosshair = crosshair;
    hud->Scope = scope;
    hud->DisplayWeaponInformation = true;
    hud->WeaponName = weaponName;
    hud->BulletsCount = bulletsCount;
    hud->DisplayHeatlhBar = true;
    hud->HealthBar = healthBar;
    Step();  // everything has started (the character empties its hands at start-up)
  }

  template <class T>
  T* Element(const char* name) {
    GameObject* go = scene().CreateGameObject(name, allUi->transform());
    go->AddComponent<RectTransform>();
    return go->AddComponent<T>();
  }

  /// Puts the rifle in the character's hands, as weapon handling would.
  void Arm() {
    scripted->WeaponInUse = rifle;
    scripted->IsArmed = true;
    scripted->WeaponID = 0;
  }

  ScriptedController* scripted = nullptr;
  Weapon* rifle = nullptr;
  GameObject* allUi = nullptr;
  Image* crosshair = nullptr;
  Image* scope = nullptr;
  Text* weaponName = nullptr;
  Text* bulletsCount = nullptr;
  Text* interactText = nullptr;
  Image* healthBar = nullptr;
};

}  // namespace vesk::test
