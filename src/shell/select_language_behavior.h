#pragma once
// The interface language. The scenes are authored in Farsi; on the very first
// start the player picks Farsi or English on the language panel, the choice is
// remembered in the preferences ("SLanguage" answered, "Lang" 1 English, 0
// Farsi), and when it is English a fixed set of labels gets its English texts
// at every scene start. Farsi is what the scene shows when nothing is written.
#include "platform/core/component.h"

namespace vesk {

class GameObject;
class Text;

class SelectLanguageBehavior : public Behaviour {
  VESK_COMPONENT(SelectLanguageBehavior, Behaviour)

 public:
  /// Registers the label and panel references and the by-name methods.
  static void Reflect(TypeBuilder<SelectLanguageBehavior>& t);

  // ---- labels written in English (scene data; unset ones are skipped) ----
  Ref<Text> SelectCarInMain;
  Ref<Text> SelectCarInGameplay;
  Ref<Text> GameTitle;
  Ref<Text> CustomiseCar;
  Ref<Text> CusWheels;
  Ref<Text> CusColors;
  Ref<Text> BackToDtive;
  Ref<Text> FrontCamberTEXT;
  Ref<Text> RearCamberTEXT;
  Ref<Text> FrontSuspensionTEXT;
  Ref<Text> RaerSuspensionTEXT;
  Ref<Text> BodyColorText;
  Ref<Text> SmokeColorText;
  Ref<Text> HeadLightColorText;
  Ref<Text> PreviewSmokeText;
  Ref<Text> ColorCloseText1;
  Ref<Text> ColorCloseText2;
  Ref<Text> ColorCloseText3;
  Ref<Text> LoadingTXT;
  Ref<Text> CrouchTXT;
  Ref<Text> JumpTXT;
  Ref<Text> RollText;

  /// The panel that offers the choice of language; scene data.
  Ref<GameObject> LanguagePanel;
  /// The panel shown once a language is known; scene data.
  Ref<GameObject> LoadPanel;

  /// Chooses English (bound to the language panel's English button).
  void English();
  /// Chooses Farsi (bound to the language panel's Farsi button).
  void Farsi();
  /// Writes the English texts when the stored language is English; otherwise touches nothing.
  void UpdateUiInterfaceLang();

  /// The stored language is English: "Lang" present and not 0.
  static bool IsEnglish();

 protected:
  /// Shows the chooser until a language has been chosen, then writes the texts.
  void Start() override;

 private:
  void Choose(int lang);
};

}  // namespace vesk
