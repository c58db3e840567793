/*
 * Lets the player choose the interface language once and writes English texts over the scene's
 * labels when English is stored. Start reads the preferences to decide between the language panel
 * and the load panel; the two language methods go through Choose, which stores the answer and
 * swaps the panels. Both ways end in UpdateUiInterfaceLang, which reads the language back from the
 * preferences, so the choice is kept there and not in a field.
 */
#include "shell/select_language_behavior.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/io/prefs.h"
#include "platform/ui/text.h"

namespace vesk {

namespace {
constexpr const char* kChosenKey = "SLanguage";
constexpr const char* kLangKey = "Lang";

void SetActiveIfSet(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}
}  // namespace

VESK_REGISTER(SelectLanguageBehavior)

void SelectLanguageBehavior::Reflect(TypeBuilder<SelectLanguageBehavior>& t) {
  using C = SelectLanguageBehavior;
  t.Field("SelectCarInMain", &C::SelectCarInMain)
      .Field("SelectCarInGameplay", &C::SelectCarInGameplay)
      .Field("GameTitle", &C::GameTitle)
      .Field("CustomiseCar", &C::CustomiseCar)
      .Field("CusWheels", &C::CusWheels)
      .Field("CusColors", &C::CusColors)
      .Field("BackToDtive", &C::BackToDtive)
      .Field("FrontCamberTEXT", &C::FrontCamberTEXT)
      .Field("RearCamberTEXT", &C::RearCamberTEXT)
      .Field("FrontSuspensionTEXT", &C::FrontSuspensionTEXT)
      .Field("RaerSuspensionTEXT", &C::RaerSuspensionTEXT)
      .Field("BodyColorText", &C::BodyColorText)
      .Field("SmokeColorText", &C::SmokeColorText)
      .Field("HeadLightColorText", &C::HeadLightColorText)
      .Field("PreviewSmokeText", &C::PreviewSmokeText)
      .Field("ColorCloseText1", &C::ColorCloseText1)
      .Field("ColorCloseText2", &C::ColorCloseText2)
      .Field("ColorCloseText3", &C::ColorCloseText3)
      .Field("LoadingTXT", &C::LoadingTXT)
      .Field("CrouchTXT", &C::CrouchTXT)
      .Field("JumpTXT", &C::JumpTXT)
      .Field("RollText", &C::RollText)
      .Field("LanguagePanel", &C::LanguagePanel)
      .Field("LoadPanel", &C::LoadPanel);
  t.Method("English", &C::English)
      .Method("Farsi", &C::Farsi)
      .Method("UpdateUiInterfaceLang", &C::UpdateUiInterfaceLang);
}

// A missing key reads as 0 here, so an unanswered chooser counts as Farsi.
bool SelectLanguageBehavior::IsEnglish() {
  return Prefs::GetInt(kLangKey) != 0;
}

void SelectLanguageBehavior::Start() {
  // Only exactly 1 means the chooser was answered.
  if (Prefs::GetInt(kChosenKey) == 1) {
    SetActiveIfSet(LanguagePanel, false);
    SetActiveIfSet(LoadPanel, true);
  } else {
    // LoadPanel is left as the scene has it until Choose shows it.
    SetActiveIfSet(LanguagePanel, true);
  }
  UpdateUiInterfaceLang();
}

void SelectLanguageBehavior::English() {
  Choose(1);
}

void SelectLanguageBehavior::Farsi() {
  Choose(0);
}

// lang is 1 for English and 0 for Farsi, the values IsEnglish tells apart.
void SelectLanguageBehavior::Choose(int lang) {
  SetActiveIfSet(LanguagePanel, false);
  SetActiveIfSet(LoadPanel, true);
  Prefs::SetInt(kChosenKey, 1);
  // The preferences store writes the keys to the disk; the program saves them at its end.
  Prefs::SetInt(kLangKey, lang);
  // Has to follow the write of kLangKey, since IsEnglish reads the preference again rather than
  // taking lang.
  UpdateUiInterfaceLang();
}

void SelectLanguageBehavior::UpdateUiInterfaceLang() {
  // Farsi needs no writing because the scene's labels already hold it; labels turned English
  // earlier in this scene keep their English texts.
  if (!IsEnglish()) return;
  // Each label is paired with its text, so a new label needs a field, a Reflect entry and a row
  // here.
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
