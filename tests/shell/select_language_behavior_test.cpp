// The language chooser on the first start, the English labels, and what the
// two preference keys mean.
#include "shell/select_language_behavior.h"
#include "platform/io/prefs.h"
#include "platform/ui/text.h"
#include "shell_fixture.h"

namespace vesk::test {
namespace {

// Drives SelectLanguageBehavior through a small menu and checks panels, label texts and two
// preference keys. Build() creates the objects but does not step, so a test can set preferences
// before it and change the panels after it; the following Step() lets the component act on them.
// SLanguage decides whether the chooser is shown, Lang whether the labels turn English. English()
// and Farsi() both store an answer, but only English() also writes the labels.
class LanguageTest : public ShellFixture {
 protected:
  // A menu with three Farsi labels, the chooser and the loading panel; the
  // other label references stay unset (they are skipped).
  void Build() {
    GameObject* menu = Make("Menu");
    chooser = Make("LanguagePanel", menu->transform());
    loading = Make("LoadPanel", menu->transform());
    // Starts hidden, so a test that finds it active knows the component opened it.
    loading->SetActive(false);
    title = Make("Title", menu->transform())->AddComponent<Text>();
    title->text = "farsi-title";
    jump = Make("Jump", menu->transform())->AddComponent<Text>();
    jump->text = "farsi-jump";
    roll = Make("Roll", menu->transform())->AddComponent<Text>();
    roll->text = "farsi-roll";
    lang = Make("Language")->AddComponent<SelectLanguageBehavior>();
    lang->GameTitle = title;
    lang->JumpTXT = jump;
    lang->RollText = roll;
    lang->LanguagePanel = chooser;
    lang->LoadPanel = loading;
  }

  // These point at the objects of the latest Build(); after world.NewScene() call Build() again
  // before using them.
  SelectLanguageBehavior* lang = nullptr;
  GameObject* chooser = nullptr;
  GameObject* loading = nullptr;
  Text* title = nullptr;
  Text* jump = nullptr;
  Text* roll = nullptr;
};

TEST_F(LanguageTest, FirstStartShowsTheChooserAndKeepsTheFarsiTexts) {
  Build();
  // Switched off first, so finding it active proves that the start itself opened it.
  chooser->SetActive(false);
  Step();
  EXPECT_TRUE(chooser->activeSelf());
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(title->text, "farsi-title");
  EXPECT_FALSE(Prefs::HasKey("SLanguage"));
  EXPECT_FALSE(Prefs::HasKey("Lang"));
}

TEST_F(LanguageTest, EnglishIsWrittenAtOnceAndAgainOnTheNextStart) {
  Build();
  Step();
  lang->English();
  EXPECT_FALSE(chooser->activeSelf());
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_EQ(Prefs::GetInt("SLanguage"), 1);
  EXPECT_EQ(Prefs::GetInt("Lang"), 1);
  EXPECT_EQ(title->text, "Drivora 2022");
  EXPECT_EQ(jump->text, "Jump");
  EXPECT_EQ(roll->text, "Roll");

  // Build() makes new labels with Farsi texts, so the English title after this restart can only
  // come from the stored keys, not from the earlier English() call.
  Restart();
  world.NewScene("Again");
  Build();
  Step();
  EXPECT_FALSE(chooser->activeSelf());
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_EQ(title->text, "Drivora 2022");
}

// Farsi() changes the stored choice but not the labels. Called first, it leaves "farsi-title";
// called after English(), it leaves "Drivora 2022" although Lang is already 0.
TEST_F(LanguageTest, FarsiRewritesNothingAndLeavesEnglishOnScreenUntilTheNextScene) {
  Build();
  Step();
  lang->Farsi();
  EXPECT_EQ(Prefs::GetInt("SLanguage"), 1);
  // HasKey tells a stored 0 from a key that was never written.
  EXPECT_TRUE(Prefs::HasKey("Lang"));
  EXPECT_EQ(Prefs::GetInt("Lang"), 0);
  EXPECT_EQ(title->text, "farsi-title");
  lang->English();
  lang->Farsi();
  EXPECT_EQ(title->text, "Drivora 2022");
  EXPECT_EQ(Prefs::GetInt("Lang"), 0);
}

struct KeyCase {
  int slanguage;
  int langValue;
  bool chooserShown;
  bool english;
};

class LanguageKeys : public LanguageTest, public ::testing::WithParamInterface<KeyCase> {};

// The keys work independently: SLanguage 2 with Lang 1 shows the chooser over English labels,
// while 1 with 0 hides it and keeps Farsi. Lang -1 counts as English too, so the test is for
// non-zero, not for positive.
TEST_P(LanguageKeys, AnsweredOnlyWhenExactlyOneAndEnglishWhenNotZero) {
  Prefs::SetInt("SLanguage", GetParam().slanguage);
  Prefs::SetInt("Lang", GetParam().langValue);
  Build();
  // Rows with chooserShown need the start to switch it on; the others need it to stay off.
  chooser->SetActive(false);
  Step();
  EXPECT_EQ(chooser->activeSelf(), GetParam().chooserShown);
  EXPECT_EQ(title->text, GetParam().english ? "Drivora 2022" : "farsi-title");
}

INSTANTIATE_TEST_SUITE_P(Keys, LanguageKeys,
                         ::testing::Values(KeyCase{1, 1, false, true}, KeyCase{1, 2, false, true},
                                           KeyCase{1, -1, false, true}, KeyCase{1, 0, false, false},
                                           KeyCase{2, 1, true, true}, KeyCase{0, 0, true, false}));

// Only Lang is set and no panel is assigned, so the labels must turn English without an answered
// chooser and without panels.
TEST_F(LanguageTest, EveryLabelGetsItsEnglishText) {
  Prefs::SetInt("Lang", 1);
  SelectLanguageBehavior* all = Make("All")->AddComponent<SelectLanguageBehavior>();
  // Pointers to members let one table both assign each label and give its expected text; a label
  // added to the component needs a row here to be covered.
  const std::pair<Ref<Text> SelectLanguageBehavior::*, const char*> table[] = {
      {&SelectLanguageBehavior::SelectCarInMain, "SELECT"},
      {&SelectLanguageBehavior::SelectCarInGameplay, "SELECT CAR"},
      {&SelectLanguageBehavior::GameTitle, "Drivora 2022"},
      {&SelectLanguageBehavior::CustomiseCar, "Customize Car"},
      {&SelectLanguageBehavior::CusWheels, "Wheels"},
      {&SelectLanguageBehavior::CusColors, "Colors"},
      {&SelectLanguageBehavior::BackToDtive, "Drive !"},
      {&SelectLanguageBehavior::FrontCamberTEXT, "Front Camber"},
      {&SelectLanguageBehavior::RearCamberTEXT, "Rear Camber"},
      {&SelectLanguageBehavior::FrontSuspensionTEXT, "Front Suspensions"},
      {&SelectLanguageBehavior::RaerSuspensionTEXT, "Rear Suspensions"},
      {&SelectLanguageBehavior::BodyColorText, "Body Color"},
      {&SelectLanguageBehavior::SmokeColorText, "Smoke Color"},
      {&SelectLanguageBehavior::HeadLightColorText, "Headlight Color"},
      {&SelectLanguageBehavior::PreviewSmokeText, "Smoke Preview"},
      {&SelectLanguageBehavior::ColorCloseText1, "Close"},
      {&SelectLanguageBehavior::ColorCloseText2, "Close"},
      {&SelectLanguageBehavior::ColorCloseText3, "Close"},
      {&SelectLanguageBehavior::LoadingTXT, "Loading ..."},
      {&SelectLanguageBehavior::CrouchTXT, "Crouch"},
      {&SelectLanguageBehavior::JumpTXT, "Jump"},
      {&SelectLanguageBehavior::RollText, "Roll"},
  };
  // Filled in table order, so labels[i] belongs to table[i] in the check below.
  std::vector<Text*> labels;
  for (const auto& [field, english] : table) {
    Text* t = Make(english)->AddComponent<Text>();
    t->text = "farsi";
    all->*field = t;
    labels.push_back(t);
  }
  Step();
  // The printed index is the table row of the label that failed.
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text, table[i].second) << i;
}

}  // namespace
}  // namespace vesk::test
