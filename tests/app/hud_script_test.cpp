// The shipped HUD script, whole, as a person watching the HUD would follow
// it: the pick-up prompt at the range table, the rifle's counts, the
// crosshair widening under fire and settling back, "No ammo" in red, the
// scope while aiming the bolt-action rifle; F2 hides and shows the HUD, the
// health bar eases down after a hit, the dead zone hides the HUD at once (an
// F2 press shows it for one frame only), and the reloaded level shows it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/hud_report.h"
#include "platform/io/json_file.h"
#include "support/file_text.h"
#include "support/script_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vesk::test::Slurp;

class HudScript : public ::testing::Test {
 protected:
  // A folder of this run's own: suites of other checkouts on the same machine play this test too.
  void SetUp() override { tmp_ = temp_.path(); }

  /// Plays the shipped script over the shipped Playground; returns the exit status.
  int Play(const std::string& extra) {
    const std::string repo = VESK_SOURCE_DIR;
    const std::string cmd = "cd '" + repo + "' && '" + std::string(VESK_EXE) +
                            "' run Playground --script assets/scripts/hud.json --seconds 29 --prefs '" +
                            (tmp_ / "prefs.json").string() + "' " + extra + " >'" + (tmp_ / "out").string() +
                            "' 2>'" + (tmp_ / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  vesk::test::TempDir temp_{"hud"};
  fs::path tmp_;
};

struct Frame {
  double at;  // real seconds at the frame's start
  bool shown, dead, scoped;
  double bar, crosshair;
  std::string count, prompt, scene;
};

TEST_F(HudScript, ShowsHidesAndEasesAsThePlayerWouldSee) {
  const std::string all = "HUD/All_UI:GameObject.activeSelf";
  const std::string bar = "HUD/All_UI/HealthBarFrame/HealthBar:Image.fillAmount";
  const std::string dead = "Player:ThirdPersonController.IsDead";
  const std::string crosshair = "HUD/All_UI/Crosshair:Transform.localScale.x";
  const std::string scope = "HUD/All_UI/Scope:GameObject.activeSelf";
  const std::string count = "HUD/All_UI/WeaponInfo/BulletsCount:Text.text";
  const std::string countRed = "HUD/All_UI/WeaponInfo/BulletsCount:Text.color.g";
  const std::string prompt = "HUD/All_UI/InteractText:Text.text";
  std::string watches;
  for (const std::string* w : {&all, &bar, &dead, &crosshair, &scope, &count, &countRed, &prompt})
    watches += " --watch '" + *w + "'";
  ASSERT_EQ(Play("--trace '" + (tmp_ / "trace").string() + "'" + watches), 0) << Slurp(tmp_ / "err");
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
    f.scoped = values.Find(scope)->asBool();
    f.crosshair = values.Find(crosshair)->asNumber();
    f.count = values.Find(count)->asString();
    if (f.count == "No ammo") {
      EXPECT_LT(values.Find(countRed)->asNumber(), 0.01);  // red
    } else if (!f.count.empty()) {
      EXPECT_GT(values.Find(countRed)->asNumber(), 0.99);  // white
    }
    f.prompt = values.Find(prompt)->asString();
    f.scene = v.Find("scene")->asString();
    frames.push_back(f);
  }
  ASSERT_EQ(frames.size(), 29u * 60u);

  auto during = [&](double from, double to, auto&& check) {
    for (const Frame& f : frames)
      if (f.at > from && f.at < to) {
        SCOPED_TRACE("at " + std::to_string(f.at) + " s");
        check(f);
      }
  };
  // At the table, the pick-up prompt; unarmed, no counts.
  during(1.0, 1.5, [](const Frame& f) {
    EXPECT_EQ(f.prompt, "Press [F] to pick up weapon");
    EXPECT_EQ(f.count, "");
  });
  during(4.5, 4.95, [](const Frame& f) { EXPECT_EQ(f.count, "30/90"); });
  during(5.05, 5.5, [](const Frame& f) { EXPECT_EQ(f.count, "30/0"); });  // the reserve emptied
  // Automatic fire widens the crosshair, the dry rifle says so in red, and it settles back.
  double widest = 0;
  during(5.5, 10.0, [&](const Frame& f) { widest = std::max(widest, f.crosshair); });
  EXPECT_GT(widest, 1.3);
  during(9.0, 12.0, [](const Frame& f) { EXPECT_EQ(f.count, "No ammo"); });
  during(11.5, 12.0, [](const Frame& f) { EXPECT_NEAR(f.crosshair, 1.0, 0.01); });
  // The scope only while aiming the bolt-action rifle.
  during(0.0, 13.0, [](const Frame& f) { EXPECT_FALSE(f.scoped); });
  during(13.5, 14.5, [](const Frame& f) {
    EXPECT_TRUE(f.scoped);
    EXPECT_EQ(f.count, "5/20");
  });
  during(14.7, 29.0, [](const Frame& f) { EXPECT_FALSE(f.scoped); });
  during(15.2, 16.0, [](const Frame& f) { EXPECT_EQ(f.count, ""); });  // unarmed again
  // F2 hides the HUD and brings it back.
  during(0.0, 15.95, [](const Frame& f) { EXPECT_TRUE(f.shown); });
  during(16.05, 16.95, [](const Frame& f) { EXPECT_FALSE(f.shown); });
  during(17.05, 20.0, [](const Frame& f) { EXPECT_TRUE(f.shown); });
  // The health bar eases down after the hit.
  during(0.0, 17.95, [](const Frame& f) { EXPECT_FLOAT_EQ(f.bar, 1.0f); });
  during(19.5, 20.0, [](const Frame& f) { EXPECT_NEAR(f.bar, 0.35, 0.01); });

  int shownWhileDead = 0, deadFrames = 0;
  bool sawDeath = false, reloaded = false;
  for (const Frame& f : frames) {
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

TEST(HudScriptReport, TellsWhatTheHudShowed) {
  vesk::test::ScriptRun run("Playground", "hud.json", 29);
  ASSERT_TRUE(run.Play());
  const vesk::HudReport& hud = run.summary().hud();
  ASSERT_TRUE(hud.seen());
  EXPECT_TRUE(hud.hiddenWhileDead());
  EXPECT_EQ(hud.hiddenByKey(), 1);
  EXPECT_EQ(hud.shownByKey(), 1);
  EXPECT_EQ(hud.healthSettled(), (std::vector<int>{100, 35, 0, 100}));
  EXPECT_NEAR(hud.lowestHealthBar(), 0.0f, 0.005f);
  EXPECT_FLOAT_EQ(hud.lastHealthBar(), 1.0f);
  // The crosshair widened under fire and settled back.
  EXPECT_GT(hud.largestSize(), hud.startSize() + 0.01f);
  EXPECT_LT(hud.lastSize(), hud.startSize() + 0.01f);
  EXPECT_EQ(hud.scopedWeapons(), (std::vector<std::string>{"Bolt-Action Rifle"}));
  EXPECT_EQ(hud.weaponNames(), (std::vector<std::string>{"Assault Rifle", "Bolt-Action Rifle"}));
  EXPECT_TRUE(hud.noAmmoInRed());
  EXPECT_EQ(hud.prompts(), (std::vector<std::string>{"Press [F] to pick up weapon"}));
  EXPECT_EQ(run.session().log().warnings(), 0);
  EXPECT_EQ(run.session().log().errors(), 0);
}

}  // namespace
