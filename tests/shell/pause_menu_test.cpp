// The pause menu in the shipped Playground: Escape stops the game dead and a
// second Escape lets it go on exactly where it was, slow motion included;
// losing the window's focus pauses too; while paused the character hears
// nothing of the keys.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "shell_game_fixture.h"

namespace vesk::test {
namespace {

class PauseMenuTest : public ShellGameFixture {};

struct Still {
  double time, fixedTime;
  float timeScale, fixedStep, slowDownFactor, slowDownLength;
  Vector3 player, crate;
  bool disablePending;
};

TEST_F(PauseMenuTest, TenSecondsOfPauseKeepEverythingStillAndSlowMotionGoesOnWhereItWas) {
  Open("Playground");
  ASSERT_NE(Menu(), nullptr);
  GameObject* crate = GameObject::Find("Crate4");  // falls onto the stack at the start
  ASSERT_NE(crate, nullptr);
  CamPivotController* rig = FindObjectOfType<CamPivotController>();
  ASSERT_NE(rig, nullptr);
  script.SetKey(KeyCode::W, true);  // walking, and held through the pause
  Step(20);
  rig->DoSlowMotion(0.1f, 4);
  Step(30);
  auto take = [&] {
    return Still{Time::timeAsDouble(),
                 static_cast<double>(Time::fixedTime()),
                 Time::timeScale(),
                 Time::fixedDeltaTime(),
                 rig->SlowDownFactor,
                 rig->SlowDownLenght,
                 Player()->transform()->position(),
                 crate->transform()->position(),
                 rig->IsInvoking("DisableSlowmotion")};
  };
  script.SetKey(KeyCode::Escape, true);
  Step();  // the frame Escape goes down still runs; the pause starts with the next one
  script.SetKey(KeyCode::Escape, false);
  const Still before = take();
  const float scaleBefore = Time::timeScale();
  Simulate(10.0f);
  EXPECT_TRUE(world.paused());
  EXPECT_TRUE(Menu()->isPaused());
  const Still after = take();
  EXPECT_EQ(after.time, before.time);
  EXPECT_EQ(after.fixedTime, before.fixedTime);
  EXPECT_EQ(after.timeScale, before.timeScale);
  EXPECT_EQ(after.fixedStep, before.fixedStep);
  EXPECT_EQ(after.slowDownFactor, 0.1f);
  EXPECT_EQ(after.slowDownLength, 4.0f);
  EXPECT_EQ(after.player, before.player) << "W is held, yet the character stands";
  EXPECT_EQ(after.crate, before.crate);
  EXPECT_TRUE(after.disablePending);
  EXPECT_NEAR(Time::unscaledTime(), 10.0 + 52.0 / 60.0, 1e-3) << "real time goes on";

  Press(KeyCode::Escape);  // resumes from the frame after the press
  EXPECT_FALSE(world.paused());
  // One frame of recovery after the pause: the time scale rose by one real frame over four seconds,
  // exactly as in the frame before the pause.
  Step();
  EXPECT_NEAR(Time::timeScale(), scaleBefore + 2.0f * dt / 4.0f, 1e-5f);
  EXPECT_EQ(Time::fixedDeltaTime(), before.fixedStep) << "the slowed fixed step holds until slow motion ends";
  EXPECT_GT(Time::timeAsDouble(), before.time);
  EXPECT_NE(Player()->transform()->position(), before.player);
  // The slow motion still ends by its scheduled call: 1.6 s of game time after it began.
  Simulate(8.0f);
  EXPECT_FALSE(rig->IsInvoking("DisableSlowmotion"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(PauseMenuTest, LosingTheFocusPausesAndEscapeResumes) {
  Open("Playground");
  script.LoseFocus();
  Step();
  Step();
  EXPECT_TRUE(world.paused());
  const double t = Time::timeAsDouble();
  Step(30);
  EXPECT_EQ(Time::timeAsDouble(), t);
  Press(KeyCode::Escape);
  EXPECT_FALSE(world.paused());
}

TEST_F(PauseMenuTest, ThePadsStartPausesAndResumesAndBackToTheHubLoadsTheHub) {
  Open("Playground");
  Press(KeyCode::JoystickButton7);
  EXPECT_TRUE(world.paused());
  Press(KeyCode::JoystickButton7);
  EXPECT_FALSE(world.paused());
  Press(KeyCode::Escape);
  Press(KeyCode::DownArrow);
  Press(KeyCode::DownArrow);  // Resume, Settings, Back to the Hub
  Press(KeyCode::JoystickButton0);
  Step();
  EXPECT_EQ(world.activeScene().name(), "Hub");
  EXPECT_FALSE(world.paused()) << "the Hub starts running";
}

TEST_F(PauseMenuTest, QuitAsksFirst) {
  Open("Playground");
  Press(KeyCode::Escape);
  Menu()->Quit();
  Step();
  EXPECT_TRUE(Menu()->confirming());
  Press(KeyCode::Return);  // No has the focus
  EXPECT_FALSE(Menu()->confirming());
  EXPECT_FALSE(world.quitRequested());
  Menu()->Quit();
  Step();
  Press(KeyCode::DownArrow);
  Press(KeyCode::Return);
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace vesk::test
