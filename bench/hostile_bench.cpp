// What small hostile files would cost: 4,000 overlapping static boxes stepped for 30 frames, a
// body of 1,000 and 4,000 colliders switched on, 20,000 taps in one frame, and a frame whose
// clock asks for a million fixed steps. Each row reports its heap growth beside its time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/touch_tracker.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace vesk;

double HeapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

std::unique_ptr<World> EmptyWorld() {
  Log::SetEcho(false);
  ProjectSettings::Get().ResetToDefaults();
  auto world = std::make_unique<World>();
  world->NewScene("Hostile");
  Time::SetFixedDeltaTime(0.02f);
  Time::SetTimeScale(1);
  return world;
}

void BM_OverlappingStaticBoxes(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  double heap = 0;
  for (auto _ : state) {
    const double before = HeapMb();
    auto world = EmptyWorld();
    for (int i = 0; i < boxes; ++i) {
      GameObject* go = world->activeScene().CreateGameObject("Box");
      go->transform()->SetPosition(Vector3(0.001f * static_cast<float>(i), 0, 0));
      go->AddComponent<BoxCollider>();
    }
    for (int f = 0; f < 30; ++f) world->Tick(1.0f / 60.0f);
    heap = HeapMb() - before;
    state.counters["pairs"] = world->GetSubsystem<PhysicsWorld>()->stats().broadphasePairs;
  }
  state.counters["heap_MB"] = heap;
}
BENCHMARK(BM_OverlappingStaticBoxes)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BodyOfManyColliders(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = EmptyWorld();
    GameObject* root = world->activeScene().CreateGameObject("Heap");
    root->SetActive(false);
    root->AddComponent<Rigidbody>();
    for (int i = 0; i < count; ++i) {
      GameObject* part = world->activeScene().CreateGameObject("Part", root->transform());
      part->transform()->SetLocalPosition(Vector3(0, 0, 0.001f * static_cast<float>(i)));
      part->AddComponent<BoxCollider>();
    }
    state.ResumeTiming();
    root->SetActive(true);
    state.counters["shapes_visited"] =
        static_cast<double>(world->GetSubsystem<PhysicsWorld>()->stats().shapesVisited);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BodyOfManyColliders)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TapsInOneFrame(benchmark::State& state) {
  const int taps = static_cast<int>(state.range(0));
  std::vector<Touch> touches;
  std::vector<PointerEvent> events;
  for (auto _ : state) {
    TouchTracker tracker;
    for (int id = 0; id < taps; ++id) tracker.Down(id, Vector2(static_cast<float>(id % 1280), 100));
    tracker.Flush(touches, events);
    for (int id = 0; id < taps; ++id) tracker.Up(id, Vector2(static_cast<float>(id % 1280), 100));
    tracker.Flush(touches, events);
    benchmark::DoNotOptimize(events.data());
  }
}
BENCHMARK(BM_TapsInOneFrame)->Arg(20000)->Arg(196722)->Unit(benchmark::kMillisecond);

// The shortest fixed step a script may set, and a frame of a tenth of a second: the frame runs its
// 50 steps and drops the rest instead of running a thousand.
void BM_RunawayClockFrame(benchmark::State& state) {
  auto world = EmptyWorld();
  Time::SetFixedDeltaTime(0.0001f);
  for (auto _ : state) world->Tick(0.1f);
  state.counters["fixed_steps"] = world->lastFrame().fixedSteps;
}
BENCHMARK(BM_RunawayClockFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
