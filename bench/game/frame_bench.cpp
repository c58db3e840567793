// What a player's frame costs: the shipped Playground loaded as `vesk run`
// loads it, warmed up, then timed frame by frame at 60 fps. Rows: the whole
// frame idle, running (W + Shift held, the mouse orbiting the camera) and
// walking on a script's named axes as `vesk run` plays it, the player and
// camera rig alone (the Playground minus the Playground without them), and
// scaling rows with more characters and more crates. Every row counts heap
// allocations per frame (malloc and operator new alike, Bullet's included)
// and fails when a steady frame allocates at all. Times are the thread's CPU
// time, which holds up better than the wall clock on a busy machine.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "camera/cam_pivot_controller.h"
#include "combat/bullet.h"
#include "combat/weapon.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/prefs.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "platform/math/random.h"
#include "player/third_person_controller.h"

// ---- counting allocator: every heap allocation of the program passes here ----

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
long long g_allocations = 0;
}  // namespace

extern "C" {
void* malloc(size_t n) {
  ++g_allocations;
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
  ++g_allocations;
  return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
  ++g_allocations;
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  ++g_allocations;
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  ++g_allocations;
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  ++g_allocations;
  void* p = __libc_memalign(align, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) {
  __libc_free(p);
}
}

namespace {

using namespace vesk;

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 300;
constexpr int kTimedFrames = 1200;

void SetUpEngineOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::SetEcho(false);
  Assets::SetRoot(VESK_SOURCE_DIR "/assets");
  ProjectSettings::Get().ResetToDefaults();
  std::string error;
  if (!ProjectFile::Load(Assets::FullPath("project.json"), error))
    std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
  // The player's own preferences stay untouched.
  Prefs::Open("/tmp/vesk-frame-bench-prefs.json");
}

// Idle; running on the keys (W + Shift); walking as `vesk run` plays a script, on the script's
// named axes and button (which the scripted device reports every frame).
enum class Pose { Idle, Running, ScriptAxes };

// The shipped Playground, loaded as `vesk run` loads it, with optional extras.
struct Playground {
  std::unique_ptr<World> world;
  ScriptedInputDevice* device = nullptr;
  bool ok = false;
  std::string error;

  struct Extras {
    int characters = 1;  // player characters in the scene (the shipped one included)
    int crates = 0;      // idle crates added on the ground
    bool withoutPlayerAndCamera = false;
  };

  explicit Playground(Extras extras) {
    SetUpEngineOnce();
    Random::InitState(1);
    world = std::make_unique<World>();
    auto owned = std::make_unique<ScriptedInputDevice>();
    device = owned.get();
    world->GetSubsystem<InputSystem>()->SetDevice(std::move(owned));
    // Sounds play as in the window (which records nothing); the headless recording of every
    // play, for test reports, would grow for as long as the run lasts.
    if (NullAudioBackend* audio = world->GetSubsystem<AudioSubsystem>()->nullBackend())
      audio->SetRecording(false);
    if (!world->LoadSceneNow("Playground", &error)) return;
    if (extras.withoutPlayerAndCamera) {
      for (const char* name : {"Player", "CameraRig"})
        if (GameObject* go = GameObject::Find(name)) DestroyImmediate(go);
    }
    if (extras.characters > 1 &&
        !Add("prefabs/Player.json", extras.characters - 1, 3.0f, Vector3(-40, 0, 20)))
      return;
    if (extras.crates > 0 && !Add("prefabs/Crate.json", extras.crates, 1.5f, Vector3(-60, 0.5f, -60))) return;
    ok = true;
  }

  // `count` copies of a template on a grid `spacing` apart from `corner`.
  bool Add(const char* prefab, int count, float spacing, Vector3 corner) {
    auto p = Assets::Load<Prefab>(prefab, error);
    if (!p) return false;
    const int side = 32;
    for (int i = 0; i < count; ++i) {
      Vector3 at =
          corner + Vector3(static_cast<float>(i % side) * spacing, 0, static_cast<float>(i / side) * spacing);
      Instantiate(p->root(), at, Quaternion::identity());
    }
    return true;
  }

  void Hold(Pose pose) {
    device->SetKey(KeyCode::W, pose == Pose::Running);
    device->SetKey(KeyCode::LeftShift, pose == Pose::Running);
    device->SetAxis("Vertical", pose == Pose::ScriptAxes ? 1.0f : 0.0f);
    device->SetAxis("Mouse X", pose == Pose::ScriptAxes ? 0.3f : 0.0f);
    device->SetButton("Run", pose == Pose::ScriptAxes);
  }
  void Frame(Pose pose) {
    if (pose == Pose::Running) device->MoveMouse(6.0f, 0.0f);  // orbit: the character runs in circles
    world->Tick(kFrameDt);
  }
  void WarmUp(Pose pose) {
    Hold(pose);
    for (int i = 0; i < kWarmUpFrames; ++i) Frame(pose);
  }
};

struct Measured {
  double secondsPerFrame = 0;
  double allocationsPerFrame = 0;
  int framesWithAllocations = 0;
};

// CPU time of this thread: on a shared machine the wall clock also counts the time other
// jobs held the core.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Measured TimeFrames(Playground& pg, Pose pose, int frames) {
  Measured m;
  long long total = 0;
  const double start = ThreadSeconds();
  for (int i = 0; i < frames; ++i) {
    long long before = g_allocations;
    pg.Frame(pose);
    long long n = g_allocations - before;
    total += n;
    if (n) ++m.framesWithAllocations;
  }
  m.secondsPerFrame = (ThreadSeconds() - start) / frames;
  m.allocationsPerFrame = static_cast<double>(total) / frames;
  return m;
}

void Report(benchmark::State& state, const Measured& m) {
  state.counters["allocs/frame"] = m.allocationsPerFrame;
  state.counters["frames_allocating"] = m.framesWithAllocations;
  // A steady frame (nothing spawned or destroyed, no text changed) allocates nothing.
  if (m.framesWithAllocations)
    state.SkipWithError((std::to_string(m.framesWithAllocations) + " steady frames allocated (" +
                         std::to_string(m.allocationsPerFrame) + " per frame)")
                            .c_str());
}

// Whole frame of a Playground variant; each iteration is one frame.
void RunRows(benchmark::State& state, Playground::Extras extras, Pose pose) {
  Playground pg(extras);
  if (!pg.ok) {
    state.SkipWithError(("cannot load the Playground: " + pg.error).c_str());
    return;
  }
  pg.WarmUp(pose);
  Measured m;
  for (auto _ : state) {
    m = TimeFrames(pg, pose, kTimedFrames);
    state.SetIterationTime(m.secondsPerFrame);
  }
  Report(state, m);
}

void BM_PlaygroundFrame(benchmark::State& state) {
  RunRows(state, {}, state.range(0) ? Pose::Running : Pose::Idle);
}
BENCHMARK(BM_PlaygroundFrame)
    ->ArgName("running")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);

// The frame of a scripted `vesk run`: the character walks and the camera turns on the script's named
// axes.
void BM_PlaygroundFrameOnScriptAxes(benchmark::State& state) {
  RunRows(state, {}, Pose::ScriptAxes);
}
BENCHMARK(BM_PlaygroundFrameOnScriptAxes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_PlaygroundWithoutPlayerAndCamera(benchmark::State& state) {
  Playground::Extras e;
  e.withoutPlayerAndCamera = true;
  RunRows(state, e, Pose::Idle);
}
BENCHMARK(BM_PlaygroundWithoutPlayerAndCamera)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The player and camera rig alone: the same frames with and without them, the difference reported.
void BM_PlayerAndCamera(benchmark::State& state) {
  const Pose pose = state.range(0) ? Pose::Running : Pose::Idle;
  for (auto _ : state) {
    Playground::Extras bareExtras;
    bareExtras.withoutPlayerAndCamera = true;
    double bare = 0, full = 0;
    {
      Playground pg(bareExtras);
      if (!pg.ok) {
        state.SkipWithError(("cannot load the Playground: " + pg.error).c_str());
        return;
      }
      pg.WarmUp(Pose::Idle);
      bare = TimeFrames(pg, Pose::Idle, kTimedFrames).secondsPerFrame;
    }
    Playground pg({});
    pg.WarmUp(pose);
    Measured m = TimeFrames(pg, pose, kTimedFrames);
    full = m.secondsPerFrame;
    state.SetIterationTime(full - bare > 0 ? full - bare : 0);
    Report(state, m);
  }
}
BENCHMARK(BM_PlayerAndCamera)
    ->ArgName("running")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);

void BM_PlaygroundCharacters(benchmark::State& state) {
  Playground::Extras e;
  e.characters = static_cast<int>(state.range(0));
  RunRows(state, e, Pose::Idle);
}
BENCHMARK(BM_PlaygroundCharacters)
    ->ArgName("characters")
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

void BM_PlaygroundCrates(benchmark::State& state) {
  Playground::Extras e;
  e.crates = static_cast<int>(state.range(0));
  RunRows(state, e, Pose::Idle);
}
BENCHMARK(BM_PlaygroundCrates)
    ->ArgName("crates")
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

// Steady fire: the assault rifle held on full auto down the shooting range for 20 s of play,
// its magazine kept full. Bullets, muzzle flashes, casings, impacts, holes (and the pieces of
// whatever breaks) are spawned and destroyed all along; once their pools have grown to the most
// alive at once, within the first 10 s, a frame allocates nothing. The row fails when a frame
// of the last 10 s allocates, or when the rifle stopped firing.
// A full magazine and no spread before every frame: each shot follows the crosshair onto the
// same target, so as many copies go back in a frame as were made ten seconds before.
void Steady(Weapon& rifle) {
  rifle.BulletsAmounts = rifle.BulletsPerMagazine;
  rifle.ShotErrorProbability = 0;
}

void BM_SteadyFire(benchmark::State& state) {
  constexpr int kFireFrames = 600;  // 10 s at 60 fps: first to the pools' high-water mark, then measured
  for (auto _ : state) {
    Playground pg({});
    if (!pg.ok) {
      state.SkipWithError(("cannot load the Playground: " + pg.error).c_str());
      return;
    }
    auto* player = FindObjectOfType<ThirdPersonController>();
    auto* rig = FindObjectOfType<CamPivotController>();
    if (!player || !rig) {
      state.SkipWithError("the Playground has no player or no camera rig");
      return;
    }
    // The assault rifle taken up (as from the range's table), the view down the range.
    for (int i = 0; i < 30; ++i) pg.world->Tick(kFrameDt);
    Weapon* rifle = nullptr;
    for (const Ref<Weapon>& w : player->Weapons)
      if (w && w->FireMode == WeaponFireMode::Auto) rifle = w.get();
    if (!rifle) {
      state.SkipWithError("the player has no automatic weapon");
      return;
    }
    rifle->Unlocked = true;
    for (size_t i = 0; i <= player->Weapons.size() && player->WeaponInUse.get() != rifle; ++i)
      World::CallByName(*player, "_NextWeapon");
    player->transform()->SetPosition(Vector3(-22.0f, 0.05f, -30.1f));
    rig->rotY = -90;
    rig->rotxtarget = 5;
    for (int i = 0; i < 240; ++i) pg.world->Tick(kFrameDt);  // the view settles
    if (player->WeaponInUse.get() != rifle) {
      state.SkipWithError("the player did not take up the assault rifle");
      return;
    }
    pg.device->SetMouseButton(0, true);
    auto fire = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        Steady(*rifle);
        pg.world->Tick(kFrameDt);
      }
    };
    // Warm-up: until the first hits' holes, the longest-lived copies (10 s), have gone back.
    const int shotsBefore = pg.world->tally().ShotsOf(rifle->WeaponName);
    int warmFrames = 0;
    while (pg.world->tally().holes == 0 && warmFrames < kFireFrames) {
      Steady(*rifle);
      pg.world->Tick(kFrameDt);
      ++warmFrames;
    }
    fire(kFireFrames);
    warmFrames += kFireFrames;
    const int shotsWarm = pg.world->tally().ShotsOf(rifle->WeaponName);
    Measured m;
    long long total = 0;
    const double start = ThreadSeconds();
    for (int i = 0; i < kFireFrames; ++i) {
      Steady(*rifle);
      const long long before = g_allocations;
      pg.world->Tick(kFrameDt);
      const long long n = g_allocations - before;
      total += n;
      if (n) ++m.framesWithAllocations;
    }
    m.secondsPerFrame = (ThreadSeconds() - start) / kFireFrames;
    m.allocationsPerFrame = static_cast<double>(total) / kFireFrames;
    state.SetIterationTime(m.secondsPerFrame);
    const int shots = pg.world->tally().ShotsOf(rifle->WeaponName);
    state.counters["warm_up_s"] = static_cast<double>(warmFrames) * static_cast<double>(kFrameDt);
    state.counters["shots_warm_up"] = shotsWarm - shotsBefore;
    state.counters["shots_last_10s"] = shots - shotsWarm;
    if (shots - shotsWarm < 50) {
      state.SkipWithError(
          ("the rifle fired only " + std::to_string(shots - shotsWarm) + " shots in 10 s").c_str());
      return;
    }
    Report(state, m);
  }
}
BENCHMARK(BM_SteadyFire)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
