/*
 * Keeps the chosen interface language in two preference keys and writes English texts over the
 * scene's labels. Start reads the answered key to decide between the chooser and the load panel,
 * while both choice methods go through Choose, which stores the answer. Either path ends in
 * UpdateUiInterfaceLang, which reads the stored language back, so the keys have to be written
 * before it runs.
 */
#include "shell/select_language_behavior.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/io/prefs.h"
#include "platform/ui/text.h"

namespace vesk {

namespace {
constexpr const char* kChosenKey = "SLanguage";
constexpr const char* kLangKey = "Lang";

// Lets a scene leave a panel reference unset: a null object is passed over.
void SetActiveIfSet(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}
}  // namespace

VESK_REGISTER(SelectLanguageBehavior)

void SelectLanguageBehavior::Reflect(TypeBuilder<SelectLanguageBehavior>& t) {
  t.Purpose("The language chooser and the labels it turns English or Farsi.");
  using C = SelectLanguageBehavior;
  t.Field(VESK_MEMBER(C, SelectCarInMain))
      .Field(VESK_MEMBER(C, SelectCarInGameplay))
      .Field(VESK_MEMBER(C, GameTitle))
      .Field(VESK_MEMBER(C, CustomiseCar))
      .Field(VESK_MEMBER(C, CusWheels))
      .Field(VESK_MEMBER(C, CusColors))
      .Field(VESK_MEMBER(C, BackToDtive))
      .Field(VESK_MEMBER(C, FrontCamberTEXT))
      .Field(VESK_MEMBER(C, RearCamberTEXT))
      .Field(VESK_MEMBER(C, FrontSuspensionTEXT))
      .Field(VESK_MEMBER(C, RaerSuspensionTEXT))
      .Field(VESK_MEMBER(C, BodyColorText))
      .Field(VESK_MEMBER(C, SmokeColorText))
      .Field(VESK_MEMBER(C, HeadLightColorText))
      .Field(VESK_MEMBER(C, PreviewSmokeText))
      .Field(VESK_MEMBER(C, ColorCloseText1))
      .Field(VESK_MEMBER(C, ColorCloseText2))
      .Field(VESK_MEMBER(C, ColorCloseText3))
      .Field(VESK_MEMBER(C, LoadingTXT))
      .Field(VESK_MEMBER(C, CrouchTXT))
      .Field(VESK_MEMBER(C, JumpTXT))
      .Field(VESK_MEMBER(C, RollText))
      .Field(VESK_MEMBER(C, LanguagePanel))
      .Field(VESK_MEMBER(C, LoadPanel));
  t.Method(VESK_MEMBER(C, English))
      .Method(VESK_MEMBER(C, Farsi))
      .Method(VESK_MEMBER(C, UpdateUiInterfaceLang));
}

bool SelectLanguageBehavior::IsEnglish() {
  // Tests for non-zero rather than for 1, unlike the answered key, which has to be exactly 1.
  return Prefs::GetInt(kLangKey) != 0;
}

void SelectLanguageBehavior::Start() {
  // Only exactly 1 means the chooser was answered.
  if (Prefs::GetInt(kChosenKey) == 1) {
    SetActiveIfSet(LanguagePanel, false);
    SetActiveIfSet(LoadPanel, true);
  } else {
    SetActiveIfSet(LanguagePanel, true);
  }
  // Runs on both branches, because the language test sits inside the method and not here.
  UpdateUiInterfaceLang();
}

void SelectLanguageBehavior::English() {
  Choose(1);
}

void SelectLanguageBehavior::Farsi() {
  Choose(0);
}

// Shared end of both buttons: swaps the panels as Start does for a returning player, then stores 1
// for English or 0 for Farsi.
void SelectLanguageBehavior::Choose(int lang) {
  SetActiveIfSet(LanguagePanel, false);
  SetActiveIfSet(LoadPanel, true);
  Prefs::SetInt(kChosenKey, 1);
  // The preferences store writes the keys to the disk; the program saves them at its end.
  Prefs::SetInt(kLangKey, lang);
  // Has to follow the write of the language key, which IsEnglish reads again; called earlier, it
  // would act on the previous choice.
  UpdateUiInterfaceLang();
}

void SelectLanguageBehavior::UpdateUiInterfaceLang() {
  // Choosing Farsi ends here without writing a label.
  if (!IsEnglish()) return;
  // The references are turned into plain pointers on each call. A new label needs its field, its
  // line in Reflect and a row here.
  const std::pair<Text*, const char*> labels[] = {
      {SelectCarInMain, "SELECT"},
      {SelectCarInGameplay, "SELECT CAR"},
      {GameTitle, "Drivora 2022"},
      {CustomiseCar, "Customize Car"},
      {CusWheels, "Wheels"},
      {CusColors, "Colors"},
      {BackToDtive, "Drive !"},
      {FrontCamberTEXT, "Front Camber"},
      {RearCamberTEXT, "Rear Camber"},
      {FrontSuspensionTEXT, "Front Suspensions"},
      {RaerSuspensionTEXT, "Rear Suspensions"},
      {BodyColorText, "Body Color"},
      {SmokeColorText, "Smoke Color"},
      {HeadLightColorText, "Headlight Color"},
      {PreviewSmokeText, "Smoke Preview"},
      {ColorCloseText1, "Close"},
      {ColorCloseText2, "Close"},
      {ColorCloseText3, "Close"},
      {LoadingTXT, "Loading ..."},
      {CrouchTXT, "Crouch"},
      {JumpTXT, "Jump"},
      {RollText, "Roll"},
  };
  for (const auto& [label, english] : labels)
    if (label) label->text = english;
}

}  // namespace vesk
