// Every label of every shipped scene, shown or waiting in a hidden panel, reads in the chosen
// language from the scene's first frames: no Farsi letter after choosing English, no Latin one
// after choosing Farsi, other than the names a label has to show as they are.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/io/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"
#include "support/game_fixture.h"
#include "support/shipped_assets.h"

namespace vesk::test {
namespace {

// Arabic-script letters (Farsi is stored in its presentation forms) and Latin ones.
bool HasFarsiLetter(const std::string& utf8) {
  for (char32_t c : Utf8::Decode(utf8))
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
      return true;
  return false;
}
bool HasLatinLetter(const std::string& utf8) {
  for (char c : utf8)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

std::string PathOf(const GameObject* go) {
  std::string path = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

// Labels that show names as they are in either language: the keys of the help (Tab, Escape...),
// the chooser offering each language in its own script, the pause sign.
bool ShowsNames(const std::string& path) {
  for (std::string_view names : {"HUD/All_UI/HelpHint/Label", "HUD/All_UI/HelpPanel/Text",
                                 "Menu/LanguagePanel/", "Shell/PauseCanvas/PauseButton/Label"})
    if (path.rfind(names, 0) == 0) return true;
  return false;
}

class SceneLanguages : public GameFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SceneLanguages, EveryLabelIsInTheChosenLanguageFromTheStart) {
  ShippedProject project;
  ASSERT_TRUE(project.loaded) << project.error;
  Assets::SetRoot(VESK_SOURCE_DIR "/assets");
  LogCapture log;
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Farsi");
    Prefs::DeleteAll();
    Prefs::SetInt("SLanguage", 1);
    Prefs::SetInt("Lang", english ? 1 : 0);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(GetParam(), &error)) << error;
    Simulate(0.1f);
    int labels = 0;
    for (const auto& go : scene().objects())
      for (const auto* label : go->GetComponents<Text>()) {
        const std::string path = PathOf(go.get());
        ++labels;
        if (ShowsNames(path)) continue;
        if (english) {
          EXPECT_FALSE(HasFarsiLetter(label->text)) << path << ": " << label->text;
        } else {
          EXPECT_FALSE(HasLatinLetter(label->text)) << path << ": " << label->text;
        }
      }
    EXPECT_GT(labels, 20);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, SceneLanguages,
                         ::testing::Values("Playground", "Hub", "Roads", "Garage", "Airfield"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace vesk::test
