// The run summary and the play tally it reads, on the shipped range script played in-process:
// what the tally counted where things happened, the summary's printed form, and the run's own
// work each frame (script, summary, session) costing no allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/run_summary.h"
#include "app/script_player.h"
#include "platform/core/play_tally.h"
#include "support/counting_allocator.h"
#include "support/script_run.h"

namespace vesk::test {
namespace {

class RangeRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run_.Start()); }

  // Plays frames [from, to); with `counted`, the allocations of the run's own work in them.
  long long Play(long from, long to, bool counted) {
    long long own = 0;
    for (long frame = from; frame < to; ++frame) {
      long long before = g_allocations.load();
      run_.ApplyDue();
      // A frame a step falls due in is no steady frame (a set step resolves its path).
      const auto& due = run_.player().schedule();
      const bool stepFrame =
          std::any_of(due.begin(), due.end(), [frame](const DueStep& d) { return d.frame == frame; });
      if (!stepFrame) own += g_allocations.load() - before;
      run_.Tick();
      before = g_allocations.load();
      run_.EndFrame();
      own += g_allocations.load() - before;
    }
    return counted ? own : 0;
  }

  static constexpr long kFrames = 2100;  // the script's 35 s
  ScriptRun run_{"Playground", "range.json", 35, 5};
};

// Four weapons picked up and each fired; the shotgun's one round sends six pellets; every hit
// of a bullet leaves at most one hole; the magazines were reloaded.
TEST_F(RangeRun, TheTallyCountsShotsBulletsHitsHolesReloadsAndPickUps) {
  Play(0, kFrames, false);
  const PlayTally& t = run_.tally();
  ASSERT_EQ(t.pickedUp.size(), 4u);
  ASSERT_EQ(t.shots.size(), 4u);
  int shots = 0;
  for (const auto& s : t.shots) {
    EXPECT_GT(s.shots, 0) << s.weapon.str();
    EXPECT_TRUE(t.WasPickedUp(s.weapon.view())) << s.weapon.str() << " fired without being picked up";
    shots += s.shots;
  }
  const int shotgun = t.ShotsOf("Shotgun");
  EXPECT_GT(shotgun, 0);
  EXPECT_EQ(t.bulletsSpawned, shots + 5 * shotgun) << "one bullet a shot, six a shotgun shot";
  EXPECT_GT(t.hits, t.bulletsSpawned / 2) << "the range's targets are hit";
  EXPECT_LE(t.hits, t.bulletsSpawned);
  EXPECT_LE(t.holes, t.hits);
  EXPECT_GT(t.holes, 0);
  EXPECT_GE(t.reloads, 1);
  EXPECT_EQ(t.punchesLanded, 0) << "the range is shot, not punched";
  EXPECT_EQ(t.footstepCount(), 0) << "the range is shot standing";
  EXPECT_TRUE(t.stairs.gapsOn.empty() && t.stairs.gapsOff.empty()) << "the shooting spot is no stairs";
  // The summary's sections read the same run.
  EXPECT_EQ(run_.summary().weapons().names.size(), 4u);
  EXPECT_TRUE(run_.summary().character().seen);
  EXPECT_EQ(t.driving.vehicles, 0) << "the Playground has no vehicles";
}

// The printed form of the summary: the range run's weapons and states lines, then every section
// that reads the tally alone.
TEST_F(RangeRun, TheSummaryPrintsTheTallysFigures) {
  Play(0, kFrames, false);
  const PlayTally& t = run_.tally();
  ::testing::internal::CaptureStdout();
  run_.summary().Print();
  const std::string out = ::testing::internal::GetCapturedStdout();
  std::string fired;
  int total = 0;
  for (const std::string& name : run_.summary().weapons().names) {
    fired += (fired.empty() ? "" : ", ") + name + " " + std::to_string(t.ShotsOf(name));
    total += t.ShotsOf(name);
  }
  EXPECT_NE(out.find("weapons picked up: 4 (Assault Rifle, Pistol, Bolt-Action Rifle, Shotgun)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("shots fired: " + fired + " (" + std::to_string(total) + " in all)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("bullets spawned: " + std::to_string(t.bulletsSpawned) +
                     ", hits: " + std::to_string(t.hits) + ", bullet holes left: " + std::to_string(t.holes) +
                     ", reloads: " + std::to_string(t.reloads) + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("objects broken: " + std::to_string(t.objectsBroken) + ", ammunition collected: " +
                     std::to_string(t.ammunitionCollected) + ", punches landed: 0\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("states seen: IsAiming, IsReloading\n"), std::string::npos) << out;

  // The sections that read the tally alone, from a tally made up here: one and several of a kind
  // (the plurals), a way of the stairs not walked, loops with their pitch range, and footsteps
  // left out of the sounds.
  PlayTally made;
  made.driving.vehicles = 3;
  made.driving.metres = 782.94;
  made.driving.topSpeed = 21.14f;
  made.driving.overturnedSeconds = 2.83;
  made.driving.crashes = 1;
  made.helicopter.helicopters = 1;
  made.helicopter.boardings = 2;
  made.helicopter.climbed = 15.3f;
  made.helicopter.airborneSeconds = 9.04;
  made.car.cars = 1;
  made.car.metres = 192.44;
  made.car.topSpeed = 21.3f;
  made.car.teleports = 1;
  made.car.driftOn = 1;
  made.car.driftOff = 2;
  made.stairs.gapsOn = {0.02f, 0.1975f, 0.023f};
  const size_t engine = made.CountSound("sounds/engine_loop.wav", SoundKind::Effect, true, 0.35f, 0.2f);
  made.FollowSound(engine, 1.65f, 0.9f);
  for (int i = 0; i < 2; ++i) made.CountSound("sounds/crash_thump.wav", SoundKind::Effect, false, 1, 1);
  made.CountSound("sounds/footstep_grass_1.wav", SoundKind::Footstep, false, 1, 1);
  ::testing::internal::CaptureStdout();
  summary::PrintDriving(made);
  summary::PrintHelicopter(made);
  summary::PrintCar(made);
  summary::PrintStairs(made);
  summary::PrintSounds(made);
  summary::PrintDriving(PlayTally());
  summary::PrintHelicopter(PlayTally());
  summary::PrintCar(PlayTally());
  summary::PrintStairs(PlayTally());
  summary::PrintSounds(PlayTally());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "driving: 782.9 m driven, top speed 21.1 m/s, 2.8 s overturned, 1 crash\n"
            "helicopter: boarded 2 times, climbed 15.3 m, 9.0 s in the air\n"
            "car: drove 192.4 m, top speed 21.3 m/s, drift switched on 1 time and off 2 times, teleported 1 "
            "time\n"
            "stairs: largest foot-to-ground gap 19.7 cm with foot placement on, not walked with it off\n"
            "stairs: median foot-to-ground gap 2.30 cm with foot placement on, not walked with it off\n"
            "sounds played: crash_thump.wav 2, engine_loop.wav 1 (pitch 0.35-1.65, loudest 0.90)\n"
            "sounds played: none\n");
}

// Once every weapon has been shown, the script player, the summary and the session's frame end
// allocate nothing on frames without a script step, shots and reloads included (a name seen for the
// first time is kept once).
TEST_F(RangeRun, TheRunsOwnWorkEachFrameAllocatesNothing) {
  Play(0, 1300, false);
  const PlayTally& t = run_.tally();
  const int shots = t.bulletsSpawned;
  EXPECT_EQ(Play(1300, kFrames, true), 0);
  EXPECT_GT(t.bulletsSpawned, shots) << "the stretch measured has shots in it";
}

}  // namespace
}  // namespace vesk::test
