// The shipped shooting-range script played whole by the vesk program: the
// character picks up the four weapons from the table, switches through them,
// aims, fires each fire mode into the targets, empties a magazine and
// reloads, and ends unarmed; the play tally counts the shots, bullets, hits,
// holes, crates broken and reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "player/third_person_controller.h"
#include "support/file_text.h"
#include "support/script_run.h"
#include "support/temp_dir.h"

namespace {

using namespace vesk;
using vesk::test::ScriptRun;

namespace fs = std::filesystem;

using vesk::test::Slurp;

TEST(RangeScript, TheShippedRangePlayedWholeFiresEveryModeAndReloads) {
  ScriptRun run("Playground", "range.json", 35, 7);
  ASSERT_TRUE(run.Play());
  ASSERT_EQ(run.frame(), 2100) << "the script was not played to its end";
  const PlayTally& t = run.tally();
  ASSERT_EQ(t.pickedUp.size(), 4u);
  const char* table[] = {"Assault Rifle", "Pistol", "Bolt-Action Rifle", "Shotgun"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(t.pickedUp[i].view(), table[i]) << "picked up in table order";
  const summary::CharacterSection& character = run.summary().character();
  EXPECT_TRUE(character.Saw(&ThirdPersonController::IsAiming));
  EXPECT_TRUE(character.Saw(&ThirdPersonController::IsReloading));

  // The rifle's trigger was held through a whole magazine, its reload and more.
  const int rifle = t.ShotsOf("Assault Rifle");
  EXPECT_GT(rifle, 30);
  EXPECT_EQ(t.ShotsOf("Pistol"), 6) << "one shot per press";
  EXPECT_EQ(t.ShotsOf("Bolt-Action Rifle"), 2);
  EXPECT_EQ(t.ShotsOf("Shotgun"), 2);
  // Six pellets per shotgun shot.
  EXPECT_EQ(t.bulletsSpawned, rifle + 6 + 2 + 2 * 6);
  // Most shots hit the targets, the crates or the backstop; the pistol's physics bullets leave no
  // holes.
  EXPECT_EQ(t.hits, t.bulletsSpawned) << "every bullet aimed at something leaves an impact";
  EXPECT_GT(t.holes, 0);
  EXPECT_LE(t.holes, t.hits - 5);
  // The shotgun's first volley breaks the two crates at 15 m it is aimed at, as the yard's crates
  // break; the second goes to the 25 m target, away from their flying planks.
  EXPECT_EQ(t.objectsBroken, 2);
  // The emptied rifle magazine and the shotgun's reload button.
  EXPECT_EQ(t.reloads, 2);
  EXPECT_EQ(run.session().log().warnings(), 0);
  EXPECT_EQ(run.session().log().errors(), 0);

  // It ends unarmed, not reloading, the shotgun's magazine full again from its reserve.
  ThirdPersonController* c = character.character.get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->WeaponID, -1);
  EXPECT_FALSE(c->IsReloading);
  const Weapon* shotgun = nullptr;
  for (const Ref<Weapon>& w : c->Weapons)
    if (w && w->WeaponName == "Shotgun") shotgun = w.get();
  ASSERT_NE(shotgun, nullptr);
  EXPECT_EQ(shotgun->BulletsAmounts, 6);
}

struct FrameRateCase {
  const char* name;
  double dt;
  int misses;  // bullets that may leave no impact (a pellet grazing an edge between two long steps)
};

class RangeScriptFrameRate : public ::testing::TestWithParam<FrameRateCase> {};

TEST_P(RangeScriptFrameRate, BulletsAimedAtTheTargetsHitThemAtAnyFrameRate) {
  // Bullets aimed at a crate's edge reach the point, then are put back on it each step and
  // pushed into the surface there until they find it; the shotgun's first volley breaks the two
  // crates it is aimed at.
  const FrameRateCase& c = GetParam();
  ScriptRun run("Playground", "range.json", 35, 7, c.dt);
  ASSERT_TRUE(run.Play());
  const PlayTally& t = run.tally();
  EXPECT_GT(t.bulletsSpawned, 50);
  EXPECT_LE(t.hits, t.bulletsSpawned);
  EXPECT_GE(t.hits, t.bulletsSpawned - c.misses);
  EXPECT_EQ(t.objectsBroken, 2);
}

INSTANTIATE_TEST_SUITE_P(Rates, RangeScriptFrameRate,
                         ::testing::Values(FrameRateCase{"At144Hz", 0.0069444444, 0},
                                           FrameRateCase{"At60Hz", 0.0166667, 0},
                                           FrameRateCase{"At30Hz", 0.0333333, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// The bolt-action rifle's shot leaves its bolt open; the pull-bolt clip works it back and home
// again before the next shot.
TEST(RangeScript, TheBoltActionsBoltReturnsAfterEachShot) {
  const vesk::test::TempDir scratch("range-bolt");
  const fs::path& tmp = scratch.path();
  const std::string slide = "Player/PivotWeapons/Rifle Grip/Bolt-Action Rifle/Slide:Transform.localPosition";
  const std::string cmd =
      "cd '" + std::string(VESK_SOURCE_DIR) + "' && '" + VESK_EXE +
      "' run Playground --script assets/scripts/range.json --seconds 27 --seed 7 --prefs '" +
      (tmp / "prefs.json").string() + "' --watch '" + slide + "' --trace '" + (tmp / "trace").string() +
      "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::istringstream lines(Slurp(tmp / "trace"));
  // The z of the slide in each frame, read from the trace's "[x,y,z]".
  std::vector<double> z;
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(slide + "\":[");
    if (at == std::string::npos) continue;
    double x = 0, y = 0, v = 0;
    if (std::sscanf(line.c_str() + at + slide.size() + 3, "%lf,%lf,%lf", &x, &y, &v) == 3) z.push_back(v);
  }
  ASSERT_GT(z.size(), 1000u);
  const double rest = z.front();
  int opened = 0, closed = 0;
  bool open = false;
  for (double v : z) {
    if (!open && v < rest - 0.05) open = true, ++opened;
    if (open && std::fabs(v - rest) < 1e-3) open = false, ++closed;
  }
  EXPECT_EQ(opened, 2) << "two shots of the bolt-action rifle";
  EXPECT_EQ(closed, 2) << "the bolt was left open";
  EXPECT_NEAR(z.back(), rest, 1e-3);
}

// Aiming the assault rifle the camera stands back over the right shoulder: no arm bone comes
// within the near plane's reach (the forearm does not fill the screen), and the character stands
// to the left of the crosshair.
TEST(RangeScript, AimingTheCameraKeepsClearOfTheArmsWithTheCharacterLeftOfTheCrosshair) {
  const vesk::test::TempDir scratch("range-aim");
  const fs::path& tmp = scratch.path();
  const std::string camera = "CameraRig/Main Camera:Transform.",
                    chest = "Player/Hips/Spine/Chest/UpperChest/";
  const std::vector<std::string> arms = {chest + "LeftShoulder/LeftUpperArm",
                                         chest + "LeftShoulder/LeftUpperArm/LeftLowerArm",
                                         chest + "LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand",
                                         chest + "RightShoulder/RightUpperArm",
                                         chest + "RightShoulder/RightUpperArm/RightLowerArm",
                                         chest + "RightShoulder/RightUpperArm/RightLowerArm/RightHand"};
  std::string watches = " --watch '" + camera + "position' --watch '" + camera +
                        "rotation' --watch 'Player:ThirdPersonController.IsAiming' --watch "
                        "'Player:ThirdPersonController.WeaponID' --watch 'Player/Hips:Transform.position'";
  for (const std::string& a : arms) watches += " --watch '" + a + ":Transform.position'";
  const std::string cmd =
      "cd '" + std::string(VESK_SOURCE_DIR) + "' && '" + VESK_EXE +
      "' run Playground --script assets/scripts/range.json --seconds 12 --seed 7 --prefs '" +
      (tmp / "prefs.json").string() + "'" + watches + " --trace '" + (tmp / "trace").string() +
      "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::istringstream lines(Slurp(tmp / "trace"));
  auto numbers = [](const std::string& line, const std::string& path, double* out, int n) {
    const size_t at = line.find(path + "\":[");
    if (at == std::string::npos) return false;
    const char* p = line.c_str() + at + path.size() + 3;
    for (int i = 0; i < n; ++i) {
      char* end = nullptr;
      out[i] = std::strtod(p, &end);
      if (end == p) return false;
      p = end + 1;
    }
    return true;
  };
  // The near plane's reach at the rifle's 40 degree view on a 16:9 screen.
  const double tanHalf = std::tan(20.0 * 3.14159265358979 / 180.0);
  const double reach = 0.3 * std::sqrt(1 + tanHalf * tanHalf * (1 + (16.0 / 9) * (16.0 / 9)));
  int aimed = 0;
  double closest = 1e9, rightmost = -1e9;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"Player:ThirdPersonController.IsAiming\":true") == std::string::npos) continue;
    if (line.find("\"Player:ThirdPersonController.WeaponID\":0") == std::string::npos) continue;
    double cam[3], q[4], hips[3];
    if (!numbers(line, camera + "position", cam, 3) || !numbers(line, camera + "rotation", q, 4) ||
        !numbers(line, "Player/Hips:Transform.position", hips, 3))
      continue;
    ++aimed;
    for (const std::string& a : arms) {
      double bone[3];
      if (!numbers(line, a + ":Transform.position", bone, 3)) continue;
      closest = std::min(closest, std::hypot(bone[0] - cam[0], bone[1] - cam[1], bone[2] - cam[2]));
    }
    // The hips in the camera's frame: the camera's right axis is its rotation applied to +x.
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double right[3] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    const double side =
        right[0] * (hips[0] - cam[0]) + right[1] * (hips[1] - cam[1]) + right[2] * (hips[2] - cam[2]);
    rightmost = std::max(rightmost, side);
  }
  ASSERT_GT(aimed, 60) << "the script aims the rifle for over a second";
  EXPECT_GT(closest, reach) << "an arm bone inside the near plane's reach";
  EXPECT_LT(rightmost, 0.0) << "the character is not left of the crosshair";
}

TEST(RangeScript, SameSeedGivesTheSameShotsAndAnotherSeedOtherOnes) {
  // Spread, pellet scatter and shot pitch all draw from the game's seeded random source.
  const vesk::test::TempDir scratch("range-seed");
  const fs::path& tmp = scratch.path();
  auto trace = [&](int seed, const std::string& name) {
    const std::string file = (tmp / name).string();
    std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "' && '" + VESK_EXE +
                      "' run Playground --script assets/scripts/range.json --seconds 27 --seed " +
                      std::to_string(seed) + " --prefs '" + (tmp / "prefs.json").string() +
                      "' --watch 'Bullet Impact(Clone):Transform.position' --trace '" + file +
                      "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return Slurp(file);
  };
  const std::string first = trace(11, "a"), again = trace(11, "b"), other = trace(12, "c");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == again) << "the same seed gave different shots";
  EXPECT_FALSE(first == other) << "another seed gave the same shots";
}

}  // namespace
