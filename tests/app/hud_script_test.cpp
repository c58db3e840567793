// The shipped HUD script, whole, as a person watching the HUD would follow
// it: F2 hides and shows the HUD, the health bar eases down after a hit, the
// dead zone hides the HUD at once (an F2 press shows it for one frame only),
// and the reloaded level shows it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/json_file.h"

namespace {

namespace fs = std::filesystem;

class HudScript : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_ = fs::temp_directory_path() /
           ("vesk-hud-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(tmp_);
    fs::create_directories(tmp_);
  }
  void TearDown() override { fs::remove_all(tmp_); }

  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  /// Plays the shipped script over the shipped Playground; returns the exit status.
  int Play(const std::string& extra) {
    const std::string repo = VESK_SOURCE_DIR;
    const std::string cmd = "cd '" + repo + "' && '" + std::string(VESK_EXE) +
                            "' run Playground --script assets/scripts/hud.json --seconds 14 --prefs '" +
                            (tmp_ / "prefs.json").string() + "' " + extra + " >'" + (tmp_ / "out").string() +
                            "' 2>'" + (tmp_ / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path tmp_;
};

struct Frame {
  double at;  // real seconds at the frame's start
  bool shown, dead;
  double bar;
  std::string scene;
};

TEST_F(HudScript, ShowsHidesAndEasesAsThePlayerWouldSee) {
  const std::string all = "HUD/All_UI:GameObject.activeSelf";
  const std::string bar = "HUD/All_UI/HealthBarFrame/HealthBar:Image.fillAmount";
  const std::string dead = "Player:ThirdPersonController.IsDead";
  ASSERT_EQ(Play("--trace '" + (tmp_ / "trace").string() + "' --watch " + all + " --watch " + bar +
                 " --watch " + dead),
            0)
      << Slurp(tmp_ / "err");
  std::vector<Frame> frames;
  std::istringstream in(Slurp(tmp_ / "trace"));
  for (std::string line; std::getline(in, line);) {
    vesk::Value v;
    std::string error;
    ASSERT_TRUE(vesk::ParseJson(line, v, error)) << error;
    const vesk::Value& values = *v.Find("values");
    Frame f;
    f.at = v.Find("frame")->asNumber() / 60.0;
    f.shown = values.Find(all)->asBool();
    f.bar = values.Find(bar)->asNumber();
    f.dead = values.Find(dead)->isBool() && values.Find(dead)->asBool();
    f.scene = v.Find("scene")->asString();
    frames.push_back(f);
  }
  ASSERT_EQ(frames.size(), 14u * 60u);

  int shownWhileDead = 0, deadFrames = 0;
  bool sawDeath = false, reloaded = false;
  for (const Frame& f : frames) {
    SCOPED_TRACE("at " + std::to_string(f.at) + " s");
    if (f.at < 0.95 || (f.at > 2.05 && f.at < 5.0)) {
      EXPECT_TRUE(f.shown);  // before F2, and after F2 brought it back
    }
    if (f.at > 1.05 && f.at < 1.95) {
      EXPECT_FALSE(f.shown);  // F2 hid it
    }
    if (f.at < 2.95) {
      EXPECT_FLOAT_EQ(f.bar, 1.0f);
    }
    if (f.at > 4.5 && f.at < 5.0) {
      EXPECT_NEAR(f.bar, 0.35, 0.01);  // eased down after the hit
    }
    if (f.dead) {
      sawDeath = true;
      ++deadFrames;
      if (f.shown) ++shownWhileDead;
    }
    if (sawDeath && !f.dead) reloaded = true;
  }
  EXPECT_TRUE(sawDeath);
  EXPECT_GT(deadFrames, 120);
  EXPECT_EQ(shownWhileDead, 1);  // the one frame of the F2 press
  EXPECT_TRUE(reloaded);
  EXPECT_TRUE(frames.back().shown);
  EXPECT_FLOAT_EQ(frames.back().bar, 1.0f);
}

TEST_F(HudScript, SummaryNamesWhatTheHudShowed) {
  ASSERT_EQ(Play(""), 0) << Slurp(tmp_ / "err");
  const std::string out = Slurp(tmp_ / "out");
  EXPECT_NE(out.find("HUD hidden while the character was dead: yes; F2 hid it 1 time and showed it 1 time"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("HUD health bar: came to rest at 100 %, 35 %, 0 %, 100 %; lowest 0 %, last 100 %"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("warnings: 0, errors: 0"), std::string::npos) << out;
}

}  // namespace
