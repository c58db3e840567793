#pragma once
// Every button of the scene clicks when pressed: the menus, the HUD's
// buttons and the screens built later, also while the HUD itself is hidden.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace vesk {

class AudioSource;

class ButtonClickSounds : public Behaviour {
  VESK_COMPONENT(ButtonClickSounds, Behaviour)

 public:
  /// Registers the clip, its volume and the by-name click.
  static void Reflect(TypeBuilder<ButtonClickSounds>& t);

  /// The click; scene data.
  std::shared_ptr<AudioClip> ClickClip;
  /// Its volume, 0..1; scene data.
  float Volume = 0.6f;

  /// Plays the click (every button's click calls it).
  void Click();

 protected:
  void OnEnable() override;

 private:
  Ref<AudioSource> source_;
};

}  // namespace vesk
