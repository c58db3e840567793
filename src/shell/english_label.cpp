#include "shell/english_label.h"

#include "platform/core/register.h"
#include "platform/ui/text.h"
#include "shell/select_language_behavior.h"

namespace vesk {

VESK_REGISTER(EnglishLabel)

void EnglishLabel::Reflect(TypeBuilder<EnglishLabel>& t) {
  t.Purpose("Gives a label its English text when English is the chosen language.");
  t.Field(VESK_MEMBER(EnglishLabel, English));
}

void EnglishLabel::Start() {
  Follow();
}

void EnglishLabel::Update() {
  // The chooser may be answered in this very scene (the Hub's first start).
  Follow();
}

void EnglishLabel::Follow() {
  if (!SelectLanguageBehavior::IsEnglish()) return;
  if (auto* label = GetComponent<Text>()) label->text = English;
  // Written once: nothing turns the game back to Farsi before the next scene.
  SetEnabled(false);
}

}  // namespace vesk
