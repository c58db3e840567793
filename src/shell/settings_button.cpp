/*
 * Writes the button's label in the interface language at the start and ties its click to the
 * settings screen, which is looked up at each press.
 */
#include "shell/settings_button.h"

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shell/menu_kit.h"
#include "shell/settings_screen.h"

namespace vesk {

VESK_REGISTER(SettingsButton)

void SettingsButton::Reflect(TypeBuilder<SettingsButton>& t) {
  t.Purpose(
      "A main-menu button that opens the settings screen; its label reads Settings in the interface "
      "language.");
  t.Field(VESK_MEMBER(SettingsButton, Label)).Method(VESK_MEMBER(SettingsButton, OpenSettings));
}

void SettingsButton::Start() {
  if (Text* label = Label) label->text = menu::Tr("Settings", "تنظیمات");
  // The listener captures this component, so it relies on the component living as long as the
  // button can be clicked.
  if (Button* b = GetComponent<Button>()) b->AddListener([this] { OpenSettings(); });
}

void SettingsButton::OpenSettings() {
  // In a scene without a settings screen a press does nothing.
  if (SettingsScreen* s = FindObjectOfType<SettingsScreen>()) s->Open();
}

}  // namespace vesk
