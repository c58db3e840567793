// SceneController: Escape quits, P reloads at once, and the level reloads
// SecondsToReset seconds of game time after the player has died — once, also
// under slow motion, and never again in the fresh copy of the level.
#include <string>

#include "platform/core/time.h"
#include "platform/input/key_code.h"
#include "scene_flow_fixture.h"
#include "shell/scene_controller.h"

namespace vesk::test {

class SceneControllerTest : public SceneFlowFixture {
 protected:
  void OpenLevel(bool dieReset, bool pReset, bool escQuit, float seconds = 4) {
    WriteLevel("Level", R"({"name": "Flow", "components": [{"type": "SceneController",
        "ResetLevelWhenPlayerDie": )" +
                            std::string(dieReset ? "true" : "false") + R"(, "ResetLevelWhenPressP": )" +
                            (pReset ? "true" : "false") + R"(, "ExitGameWhenPressEsc": )" +
                            (escQuit ? "true" : "false") + R"(, "SecondsToReset": )" +
                            std::to_string(seconds) + "}]}");
    Open("Level");
    Step();
  }
  SceneController* Controller() const { return FindObjectOfType<SceneController>(); }
  /// Holds a key for `frames` frames, then lets it go.
  void Hold(KeyCode key, int frames) {
    script.SetKey(key, true);
    Step(frames);
    script.SetKey(key, false);
    Step();
  }
};

// ---- keys ----

TEST_F(SceneControllerTest, EscapeQuitsOnlyWhenSwitchedOn) {
  OpenLevel(false, false, false);
  Hold(KeyCode::Escape, 3);
  EXPECT_FALSE(world.quitRequested());
  EXPECT_EQ(loads, 0);

  OpenLevel(false, false, true);
  Hold(KeyCode::Escape, 3);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(loads, 0);
}

TEST_F(SceneControllerTest, HoldingPReloadsOnceOnTheFrameItGoesDown) {
  OpenLevel(false, true, false);
  ThirdPersonController* before = Player();
  script.SetKey(KeyCode::P, true);
  Step();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(lastLoaded, "Level");
  EXPECT_NE(Player(), before);
  Step(30);  // still held in the new copy of the level
  EXPECT_EQ(loads, 1);
  script.SetKey(KeyCode::P, false);
  Step();
  Hold(KeyCode::P, 1);
  EXPECT_EQ(loads, 2);
}

TEST_F(SceneControllerTest, PDoesNothingWhenSwitchedOff) {
  OpenLevel(true, false, true);
  Hold(KeyCode::P, 5);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(world.quitRequested());
}

// ---- the reload after death ----

struct DeathReloadCase {
  const char* name;
  float timeScale;
  float secondsToReset;
};

class DeathReloadTest : public SceneControllerTest, public ::testing::WithParamInterface<DeathReloadCase> {};

TEST_P(DeathReloadTest, ReloadsOnceSecondsToResetOfGameTimeAfterTheDeath) {
  const DeathReloadCase c = GetParam();
  OpenLevel(true, false, false, c.secondsToReset);
  Time::SetTimeScale(c.timeScale);
  Player()->Health = 0;  // the death check of the next input step latches IsDead
  const double diedAt = Time::timeAsDouble();
  double reloadedAt = -1;
  for (int frame = 0; frame < 60 * 60 && reloadedAt < 0; ++frame) {
    Step();
    if (loads > 0) reloadedAt = Time::timeAsDouble();
  }
  ASSERT_GE(reloadedAt, 0) << "no reload";
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(lastLoaded, "Level");
  // Noticed in the frame of the death or the next; due at the first frame past the delay.
  EXPECT_GE(reloadedAt - diedAt, c.secondsToReset);
  EXPECT_LE(reloadedAt - diedAt, c.secondsToReset + 3 * dt * c.timeScale);
  // The fresh level has a living player and no reload left over.
  ASSERT_NE(Player(), nullptr);
  EXPECT_FALSE(Player()->IsDead);
  EXPECT_FALSE(Controller()->IsInvoking("ResetLevel"));
  Simulate(c.secondsToReset / c.timeScale + 1);
  EXPECT_EQ(loads, 1);
  Time::SetTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Scales, DeathReloadTest,
                         ::testing::Values(DeathReloadCase{"NormalSpeed", 1, 4},
                                           DeathReloadCase{"SlowMotion", 0.1f, 4},
                                           DeathReloadCase{"ShortDelay", 1, 0.5f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SceneControllerTest, DeadPlayerWithTheSwitchOffStaysForever) {
  OpenLevel(false, false, false);
  Player()->Health = 0;
  Simulate(30);
  EXPECT_EQ(loads, 0);
  EXPECT_TRUE(Player()->IsDead);
  EXPECT_FALSE(Controller()->IsInvoking("ResetLevel"));
}

TEST_F(SceneControllerTest, OneReloadIsPendingAtATimeWhileThePlayerLiesDead) {
  // A level that cannot reload keeps the dead player: every attempt shows as one loader error.
  OpenLevel(true, false, false, 1);
  std::filesystem::remove(std::filesystem::path(Assets::Root()) / "scenes" / "Level.json");
  LogCapture log;
  Player()->Health = 0;
  Simulate(0.9f);
  EXPECT_EQ(log.Count("SceneManager.LoadScene"), 0);
  EXPECT_TRUE(Controller()->IsInvoking("ResetLevel"));
  Simulate(0.2f);
  EXPECT_EQ(log.Count("SceneManager.LoadScene"), 1);
  // Seen dead again once the first call has run: the next reload is due a whole delay later.
  Simulate(0.8f);
  EXPECT_EQ(log.Count("SceneManager.LoadScene"), 1);
  Simulate(0.3f);
  EXPECT_EQ(log.Count("SceneManager.LoadScene"), 2);
}

TEST_F(SceneControllerTest, PWhileADeathReloadIsPendingReloadsNowAndThePendingOneDies) {
  OpenLevel(true, true, false, 2);
  Player()->Health = 0;
  Simulate(1);
  ASSERT_TRUE(Controller()->IsInvoking("ResetLevel"));
  Hold(KeyCode::P, 1);
  EXPECT_EQ(loads, 1);
  Simulate(3);  // past the old call's due time
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(Player()->IsDead);
}

TEST_F(GameFixture, SceneWithoutAPlayerKeepsItsKeys) {
  GameObject* go = scene().CreateGameObject("Flow");
  auto* controller = go->AddComponent<SceneController>();
  controller->ResetLevelWhenPlayerDie = true;
  controller->ExitGameWhenPressEsc = true;
  Step(3);
  EXPECT_FALSE(controller->IsInvoking("ResetLevel"));
  script.SetKey(KeyCode::Escape, true);
  Step();
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace vesk::test
