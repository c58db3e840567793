#pragma once
// A main-menu button that opens the settings screen: its label reads
// "Settings" in the interface language, and a click or tap opens the level's
// settings screen.
#include "platform/core/component.h"

namespace vesk {

class Text;

class SettingsButton : public Behaviour {
  VESK_COMPONENT(SettingsButton, Behaviour)

 public:
  /// Registers the label reference and the by-name method OpenSettings.
  static void Reflect(TypeBuilder<SettingsButton>& t);

  /// The button's label; scene data.
  Ref<Text> Label;

  /// Opens the level's settings screen.
  void OpenSettings();

 protected:
  void Start() override;
};

}  // namespace vesk
