// Every scene reads in the chosen language from its first frame: the labels the
// language behaviour leaves out take theirs from the scene's label table, and
// the help says what the bindings do, in either language.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built executable as a child process on a shipped scene and searches the summary it
// prints for the text of watched labels. Each run writes a preferences file with the language,
// plays two frames and returns the captured standard output as one string. The tests compare that
// string with exact printed lines, so they depend on the summary's spacing, quoting and escapes as
// well as on the label text.
class SceneLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel out of each other's files.
    tmp_ = fs::temp_directory_path() / ("vesk-labels-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(tmp_);
    fs::create_directories(tmp_);
  }
  void TearDown() override { fs::remove_all(tmp_); }

  // Two frames of a shipped scene with the language already chosen; the summary's watched values.
  std::string Run(const std::string& scene, bool english, const std::string& watches) {
    const fs::path prefs = tmp_ / "prefs.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(prefs) << "{\"SLanguage\": 1, \"Lang\": " << (english ? 1 : 0) << "}";
    // The watches go in as given, so callers must quote paths with spaces, such as 'Car
    // Panel/Handbrake/Label'.
    const std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "' && '" + std::string(VESK_EXE) +
                            "' run " + scene + " --frames 2 --prefs '" + prefs.string() + "' " + watches +
                            " >'" + (tmp_ / "out").string() + "' 2>/dev/null";
    // A fatal assertion needs a void function, so a failed run is recorded here and the caller
    // still gets whatever was printed.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(tmp_ / "out");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path tmp_;
};

// The label, its English text and its Farsi text, as the summary prints them.
struct LabelCase {
  const char* scene;
  const char* path;
  const char* english;
  // Joined letter forms in left-to-right display order; the same word typed in ordinary letters
  // would not match.
  const char* farsi;
};

TEST_F(SceneLabels, EveryLabelReadsInTheChosenLanguageFromTheStart) {
  const LabelCase cases[] = {
      {"Garage", "Car Panel/Grip Button/Grip Text", "Grip", "ﭗﯾﺮﮔ"},
      {"Garage", "Car Panel/Handbrake/Label", "Handbrake", "ﯽﺘﺳﺩ ﺰﻣﺮﺗ"},
      {"Garage", "Customise/Screen/Drive Button/BackToDtive", "Drive !", "! ﯽﮔﺪﻨﻧﺍﺭ"},
      {"Airfield", "HUD/Board/Board Button/Label", "Board", "ﻥﺪﺷ ﺭﺍﻮﺳ"},
      {"Roads", "HUD/All_UI/TouchControls/MobileUIPanel/MobileButtonsPanel/JumpButton/Label", "Jump", "ﺵﺮﭘ"},
      {"Hub", "HUD/All_UI/HelpHint/Label", "Tab: help", "Tab :ﺎﻤﻨﻫﺍﺭ"},
  };
  for (const LabelCase& c : cases)
    for (bool english : {true, false}) {
      const std::string watch = std::string(c.path) + ":Text.text";
      const std::string out = Run(c.scene, english, "--watch '" + watch + "'");
      // For example, `  HUD/Board/Board Button/Label:Text.text = "Board"`; the closing quote
      // rejects a longer text.
      const std::string want = "  " + watch + " = \"" + (english ? c.english : c.farsi) + "\"";
      EXPECT_NE(out.find(want), std::string::npos)
          << c.scene << (english ? " in English" : " in Farsi") << ": " << want << "\n"
          << out;
    }
}

TEST_F(SceneLabels, TheHelpSaysWhatTheBindingsDo) {
  const std::string watch = "--watch 'HUD/All_UI/HelpPanel/Text:Text.text'";
  const std::string english = Run("Playground", true, watch);
  // The doubled backslash matches a line break printed as two characters, and one at both ends
  // pins a whole help line.
  for (const char* line : {"\\nLeft Ctrl, V: roll\\n", "\\nL: slow motion\\n", "\\nC, X: crouch\\n",
                           "\\nSpace: handbrake in a car\\n", "\\nEsc: pause\\n",
                           "\\nQ, E, mouse wheel: previous / next weapon\\n", "Red: dead zone"})
    EXPECT_NE(english.find(line), std::string::npos) << line << "\n" << english;
  EXPECT_EQ(english.find("Alt"), std::string::npos) << "no key the game does not read\n" << english;
  const std::string farsi = Run("Playground", false, watch);
  EXPECT_NE(farsi.find("\\nLeft Ctrl, V :ﻥﺩﺯ ﺖﻠﻏ\\n"), std::string::npos) << farsi;
  EXPECT_NE(farsi.find("\\nEsc :ﺚﮑﻣ\\n"), std::string::npos)
      << "Escape pauses, as the pause menu's title says\n"
      << farsi;
  // This searches the whole output, so a printed word such as "controller" would fail it too.
  EXPECT_EQ(farsi.find("roll"), std::string::npos) << farsi;
}

}  // namespace
