// Every shipped scene played for ten minutes of game time by a careless player:
// random keys, buttons, mouse and touches, now and then a jump to some other
// place in the scene, a reload or a knock-down. Nothing may turn into NaN,
// nothing may log an error, and the scene must not fill up with objects. A
// second test reloads the playground a thousand times and checks that neither
// the objects nor the heap grow.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/watch.h"
#include "platform/core/asset.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/prefs.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_controller.h"
#include "support/shipped_assets.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedSceneNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(VESK_SOURCE_DIR "/assets/scenes"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The shipped engine set-up: assets folder, project settings, bindings and a
// preferences file of the test's own.
class ShippedGame {
 public:
  ShippedGame() {
    Assets::SetRoot(VESK_SOURCE_DIR "/assets");
    prefsDir_ = fs::temp_directory_path() / ("vesk-soak-" + std::to_string(::getpid()));
    fs::create_directories(prefsDir_);
    Prefs::Open((prefsDir_ / "prefs.json").string());
    EXPECT_TRUE(project_.loaded) << project_.error;
    EXPECT_TRUE(test::UseShippedBindings(world));
    auto owned = std::make_unique<ScriptedInputDevice>();
    device = owned.get();
    world.GetSubsystem<InputSystem>()->SetDevice(std::move(owned));
  }
  ~ShippedGame() {
    Prefs::Reset();
    Assets::SetRoot("assets");
    std::error_code ec;
    fs::remove_all(prefsDir_, ec);
  }
  ShippedGame(const ShippedGame&) = delete;
  ShippedGame& operator=(const ShippedGame&) = delete;

  // Read as a watch reads it (World.objectCount), so a run's trace shows the same figure.
  size_t LiveObjects() {
    WatchPath count;
    std::string error;
    EXPECT_TRUE(WatchPath::Parse("World.objectCount", count, error)) << error;
    return static_cast<size_t>(ReadWatch(count).asNumber());
  }

  test::ShippedProject project_;
  World world;
  ScriptedInputDevice* device = nullptr;

 private:
  fs::path prefsDir_;
};

// What a careless player presses: movement, run, jump, crouch, roll, fire,
// aim, reload, interact, weapon switching, the knock-down key, the HUD and
// camera keys. Escape (quit) is left out; reloads come on their own below.
const char* const kKeys[] = {"W", "A",       "S",      "D",      "LeftShift", "Space",  "C",
                             "X", "LeftAlt", "Mouse0", "Mouse1", "R",         "F",      "E",
                             "Q", "G",       "Tab",    "F2",     "L",         "Alpha1", "Alpha2"};

class Soak : public ::testing::TestWithParam<std::string> {};

TEST_P(Soak, TenMinutesOfRandomPlayLeaveNoNaNNoErrorAndNoPileOfObjects) {
  LogCapture log;
  ShippedGame game;
  std::string error;
  ASSERT_TRUE(game.world.LoadSceneNow(GetParam(), &error)) << error;
  uint64_t stream = 1469598103934665603ULL;  // one random stream per scene (FNV-1a of its name)
  for (char c : GetParam()) stream = (stream ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  Pcg32 rng(0x5eed, stream);
  auto unit = [&] { return static_cast<float>(rng.Next() >> 8) / 16777216.0f; };
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * unit(); };
  auto chance = [&](float p) { return unit() < p; };
  std::vector<KeyCode> keys;
  for (const char* k : kKeys)
    if (auto code = KeyCodeFromName(k)) keys.push_back(*code);
  ASSERT_FALSE(keys.empty());

  constexpr float kDt = 1.0f / 60.0f;
  constexpr int kFrames = 10 * 60 * 60;
  // The most objects seen in each scene the play reaches (a transition may
  // lead elsewhere), in the first and in the second five minutes.
  std::map<std::string, std::pair<size_t, size_t>> most;
  for (int frame = 0; frame < kFrames; ++frame) {
    ScriptedInputDevice& in = *game.device;
    if (chance(0.08f)) in.SetKey(keys[rng.Below(static_cast<uint32_t>(keys.size()))], chance(0.6f));
    if (chance(0.3f)) in.MoveMouse(range(-40.0f, 40.0f), range(-25.0f, 25.0f));
    if (chance(0.01f)) {
      const float x = range(0.0f, 1280.0f), y = range(0.0f, 720.0f);
      in.SetPointer(7, PointerPhase::Down, x, y);
      in.SetPointer(7, PointerPhase::Up, x, y);
    }
    if (chance(0.002f)) in.ReleaseAll();
    // Now and then the player turns up somewhere else in the scene.
    if (frame % 900 == 899) {
      auto* player = FindObjectOfType<ThirdPersonController>();
      const auto& objects = game.world.activeScene().objects();
      if (player && !objects.empty()) {
        GameObject* spot = objects[rng.Below(static_cast<uint32_t>(objects.size()))].get();
        if (spot && !spot->IsDestroyPending())
          player->transform()->SetPosition(spot->transform()->position() + Vector3(0, 1, 0));
      }
    }
    if (frame % 12000 == 11999) game.world.RequestSceneLoad(GetParam());
    game.world.Tick(kDt);

    if (auto* player = FindObjectOfType<ThirdPersonController>()) {
      ASSERT_TRUE(Finite(player->transform()->position())) << "frame " << frame;
      if (Rigidbody* body = player->rb) {
        ASSERT_TRUE(Finite(body->velocity())) << "frame " << frame;
      }
    }
    for (Camera* cam : FindObjectsOfType<Camera>())
      ASSERT_TRUE(Finite(cam->transform()->position())) << "frame " << frame;
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << "frame " << frame << ": " << log.entries().back().text;
    auto& [firstHalf, secondHalf] = most[game.world.activeScene().name()];
    size_t& half = frame < kFrames / 2 ? firstHalf : secondHalf;
    half = std::max(half, game.LiveObjects());
  }
  // Effects come and go; in every scene seen in both halves the second five
  // minutes hold no more than the first.
  for (const auto& [scene, halves] : most) {
    if (halves.first == 0 || halves.second == 0) continue;
    EXPECT_LE(halves.second, halves.first + halves.first / 10) << scene << ": first " << halves.first;
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, Soak, ::testing::ValuesIn(ShippedSceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

size_t HeapInUse() {
  return mallinfo2().uordblks;
}

TEST(Reloads, AThousandReloadsKeepObjectsAndHeapFlat) {
  LogCapture log;
  ShippedGame game;
  std::string error;
  ASSERT_TRUE(game.world.LoadSceneNow("Playground", &error)) << error;
  int loads = 0;
  const int listener = game.world.AddSceneLoadedListener([&](Scene&) { ++loads; });
  auto reload = [&] {
    game.world.RequestSceneLoad("Playground");
    game.world.Tick(1.0f / 60.0f);
    game.world.Tick(1.0f / 60.0f);
  };
  for (int i = 0; i < 20; ++i) reload();  // caches filled, pools at their size
  const size_t objects = game.LiveObjects();
  [[maybe_unused]] const size_t heap = HeapInUse();  // read only without the sanitizers
  for (int i = 0; i < 1000; ++i) {
    reload();
    ASSERT_EQ(game.LiveObjects(), objects) << "reload " << i;
  }
  game.world.RemoveSceneLoadedListener(listener);
  EXPECT_EQ(loads, 1020);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizers keep freed memory in quarantine, so the heap is read only without them.
  EXPECT_LT(HeapInUse(), heap + 1024 * 1024) << "heap before: " << heap;
#endif
}

}  // namespace
}  // namespace vesk
