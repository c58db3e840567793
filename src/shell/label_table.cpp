/*
 * Fills the listed labels on Awake and again whenever UpdateLabels is called, reading the language
 * once per pass and choosing each entry's English or Farsi text; entries whose label reference is
 * empty are skipped.
 */
#include "shell/label_table.h"

#include "platform/core/register.h"
#include "platform/ui/text.h"
#include "shell/select_language_behavior.h"

namespace vesk {

VESK_REGISTER(LabelTable)

void LabelTable::Reflect(TypeBuilder<LabelTable>& t) {
  t.Purpose("Gives the listed labels their text in the stored language when the scene loads.");
  t.Field(VESK_MEMBER(LabelTable, Labels));
  t.Method(VESK_MEMBER(LabelTable, UpdateLabels));
}

void LabelTable::Awake() {
  UpdateLabels();
}

void LabelTable::UpdateLabels() {
  const bool english = SelectLanguageBehavior::IsEnglish();
  for (const LabelTexts& entry : Labels)
    if (Text* label = entry.Label.get()) label->text = english ? entry.English : entry.Farsi;
}

}  // namespace vesk
