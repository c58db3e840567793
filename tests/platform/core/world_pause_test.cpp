// The world's pause: nothing of the game runs (updates, fixed steps, late
// updates, calls by name, routines, starts) while the menus that run paused
// go on; game time and everything scheduled resume exactly where they were.
#include <string>
#include <vector>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"
#include "platform/core/time.h"

namespace vesk {

// Runs two counting behaviours side by side, one that pauses with the world and one that does not,
// and compares their counts across a pause. The test lets both run, asks for the pause, steps one
// more frame, and only then notes the counters and clocks. After ten seconds of paused frames the
// game's values must equal those notes, and after resuming they must go on from them.
class PauseProbe : public Behaviour {
  VESK_COMPONENT(PauseProbe, Behaviour)

 public:
  // Invoke finds the method by this name, so the string must match the one the test passes.
  static void Reflect(TypeBuilder<PauseProbe>& t) { t.Method("Ping", &PauseProbe::Ping); }
  int updates = 0, fixed = 0, late = 0, pings = 0, ticks = 0;
  bool started = false;
  void Ping() { ++pings; }
  Routine Ticker() {
    // Endless on purpose: each resumed frame adds one tick, so the tick count tells how many
    // frames the routine ran.
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }

 protected:
  void Start() override { started = true; }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixed; }
  void LateUpdate() override { ++late; }
};
VESK_REGISTER(PauseProbe)

class PausedMenuProbe : public Behaviour {
  VESK_COMPONENT(PausedMenuProbe, Behaviour)

 public:
  // This setting is what sets the menu probe apart and keeps its updates going during the pause.
  static void Reflect(TypeBuilder<PausedMenuProbe>& t) { t.RunsWhilePaused(); }
  int updates = 0, late = 0;
  float lastUnscaled = 0;

 protected:
  void Update() override {
    ++updates;
    lastUnscaled = Time::unscaledDeltaTime();
  }
  void LateUpdate() override { ++late; }
};
VESK_REGISTER(PausedMenuProbe)

namespace test {
namespace {

class WorldPause : public CoreTest {};

TEST_F(WorldPause, NothingOfTheGameRunsWhileTheMenusDoAndEverythingGoesOnWhereItWas) {
  auto* game = Make("Game")->AddComponent<PauseProbe>();
  auto* menu = Make("Menu")->AddComponent<PausedMenuProbe>();
  Step();
  game->StartCoroutine(game->Ticker());
  // The delay counts in game time: at the scale of 0.25 set below, 0.5 s takes 2 real seconds, so
  // the call is still far off when the pause begins.
  game->Invoke("Ping", 0.5f);
  Time::SetTimeScale(0.25f);
  Time::SetFixedDeltaTime(0.005f);
  Step(10);
  world.SetPaused(true);
  EXPECT_TRUE(world.paused());
  Step();  // the frame that asked still runs; the pause starts with the next one
  const int updates = game->updates, fixed = game->fixed, late = game->late, ticks = game->ticks;
  const double time = Time::timeAsDouble(), fixedTime = Time::fixedTime();
  const int menuUpdates = menu->updates, menuLate = menu->late;
  auto* made = Make("Made")->AddComponent<PauseProbe>();  // made while paused
  // Without the pause these 600 frames would bring 10 * 0.25 = 2.5 s of game time, well beyond
  // what Ping waits for.
  Simulate(10.0f);
  EXPECT_EQ(game->updates, updates);
  EXPECT_EQ(game->fixed, fixed) << "no fixed step";
  EXPECT_EQ(game->late, late);
  EXPECT_EQ(game->pings, 0) << "the call waits";
  EXPECT_EQ(game->ticks, ticks) << "the routine waits";
  EXPECT_FALSE(made->started) << "starts wait too";
  EXPECT_EQ(menu->updates, menuUpdates + 600) << "the menus run";
  EXPECT_EQ(menu->late, menuLate + 600);
  EXPECT_FLOAT_EQ(menu->lastUnscaled, dt) << "on real time";
  EXPECT_EQ(Time::timeScale(), 0.25f);
  EXPECT_EQ(Time::fixedDeltaTime(), 0.005f);
  EXPECT_EQ(Time::timeAsDouble(), time);
  EXPECT_EQ(Time::fixedTime(), fixedTime);

  world.SetPaused(false);
  Step();
  EXPECT_TRUE(made->started);
  EXPECT_EQ(game->updates, updates + 1);
  EXPECT_EQ(game->ticks, ticks + 1);
  EXPECT_NEAR(Time::timeAsDouble(), time + 0.25 / 60, 1e-6) << "one frame's game time, as before the pause";
  // Two real seconds give 0.5 s of game time, the full delay, so the call is due whatever had
  // passed before the pause.
  Simulate(0.5f / 0.25f);
  EXPECT_EQ(game->pings, 1) << "the call ran once its game time had come";
}

}  // namespace
}  // namespace test
}  // namespace vesk
