#include "hud/button_click_sounds.h"

#include <functional>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_system.h"

namespace vesk {

VESK_REGISTER(ButtonClickSounds)

void ButtonClickSounds::Reflect(TypeBuilder<ButtonClickSounds>& t) {
  t.Purpose("Makes every button of the scene click when pressed.");
  t.Field(VESK_MEMBER(ButtonClickSounds, ClickClip)).Field(VESK_MEMBER(ButtonClickSounds, Volume));
  t.Method(VESK_MEMBER(ButtonClickSounds, Click));
}

void ButtonClickSounds::OnEnable() {
  if (!source_) {
    // On an object of its own at the scene's root: hiding the HUD (boarding the helicopter) leaves
    // the other panels' buttons their click.
    GameObject* go = gameObject()->scene()->CreateGameObject("Click Sound");
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 0;  // heard flat, as the screen is
    source_ = source;
  }
  UISystem* ui = UISystem::Get();
  if (!ui) return;
  Ref<ButtonClickSounds> self(this);
  ui->buttonClicked = [self](Button&) {
    if (ButtonClickSounds* sounds = self) sounds->Click();
  };
}

void ButtonClickSounds::Click() {
  AudioSource* source = source_;
  if (source && ClickClip) source->PlayOneShot(ClickClip, Volume);
}

}  // namespace vesk
