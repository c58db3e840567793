// Engine core costs: the frame loop's cost per behaviour, GetComponent on a
// typical object, and proof that a steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

// ---- counting allocator: every heap allocation in the program goes through here ----

namespace {
std::atomic<long long> g_allocations{0};

void* CountedAlloc(std::size_t n, std::size_t align = 0) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (n == 0) n = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align)
                                              : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) {
  return CountedAlloc(n);
}
void* operator new[](std::size_t n) {
  return CountedAlloc(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) {
  return CountedAlloc(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return CountedAlloc(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace vesk {

// The smallest useful per-frame script: bumps a counter.
class TickCounter : public Behaviour {
  VESK_COMPONENT(TickCounter, Behaviour)

 public:
  int ticks = 0;

 protected:
  void Update() override { benchmark::DoNotOptimize(++ticks); }
};
VESK_REGISTER(TickCounter)

// A busier script for the allocation check: every kind of callback, a timed
// routine and a repeating call by name, as gameplay objects have.
class BusyScript : public Behaviour {
  VESK_COMPONENT(BusyScript, Behaviour)

 public:
  static void Reflect(TypeBuilder<BusyScript>& t) { t.Method(VESK_MEMBER(BusyScript, Blink)); }
  void Blink() { benchmark::DoNotOptimize(++blinks); }
  int blinks = 0;
  int steps = 0;

 protected:
  void Start() override {
    InvokeRepeating("Blink", 0.1f, 0.25f);
    StartCoroutine(Pulse());
  }
  void FixedUpdate() override { benchmark::DoNotOptimize(++steps); }
  void Update() override { benchmark::DoNotOptimize(++steps); }
  void LateUpdate() override { benchmark::DoNotOptimize(++steps); }

 private:
  Routine Pulse() {
    for (;;) {
      co_await WaitForSeconds(0.2f);
      co_await NextFrame();
      co_await WaitForEndOfFrame();
    }
  }
};
VESK_REGISTER(BusyScript)

// Six components on one object, the one asked for last.
class PartA : public Component {
  VESK_COMPONENT(PartA, Component)
};
VESK_REGISTER(PartA)
class PartB : public Component {
  VESK_COMPONENT(PartB, Component)
};
VESK_REGISTER(PartB)
class PartC : public Behaviour {
  VESK_COMPONENT(PartC, Behaviour)
};
VESK_REGISTER(PartC)
class PartD : public Behaviour {
  VESK_COMPONENT(PartD, Behaviour)
};
VESK_REGISTER(PartD)
class PartE : public Behaviour {
  VESK_COMPONENT(PartE, Behaviour)
};
VESK_REGISTER(PartE)

}  // namespace vesk

namespace {

using namespace vesk;

constexpr float kFrame = 1.0f / 60.0f;

// Cost of a frame of a world with nothing in it, measured just before use so
// that it sees the same machine load as the run it is subtracted from.
double EmptyFrameNs() {
  World world;
  for (int i = 0; i < 100; ++i) world.Tick(kFrame);
  const int frames = 5000;
  auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) world.Tick(kFrame);
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - begin).count() / frames;
}

// One frame with N behaviours, each on its own object, each doing a trivial
// Update. ns_per_behaviour is what each one adds to the frame; the N = 0 run
// shows the frame's fixed cost.
void BM_FrameWithBehaviours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double emptyNs = n >= 100 ? EmptyFrameNs() : 0;
  World world;
  Scene& scene = world.activeScene();
  for (int i = 0; i < n; ++i) scene.CreateGameObject("Obj" + std::to_string(i))->AddComponent<TickCounter>();
  for (int i = 0; i < 3; ++i) world.Tick(kFrame);  // past Start and the first sort
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) world.Tick(kFrame);
  auto end = std::chrono::steady_clock::now();
  if (n >= 100) {  // fewer vanish in the frame-to-frame noise
    // What the behaviours add: this frame's time less an empty world's frame
    // (the subsystems of every linked module), per behaviour.
    const double frameNs = std::chrono::duration<double, std::nano>(end - begin).count() /
                           static_cast<double>(state.iterations());
    state.counters["ns_per_behaviour"] = benchmark::Counter((frameNs - emptyNs) / n);
  }
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(0)->Arg(1)->Arg(100)->Arg(10000);

void BM_GetComponent(benchmark::State& state) {
  World world;
  GameObject* go = world.activeScene().CreateGameObject("Car");
  go->AddComponent<PartA>();
  go->AddComponent<PartB>();
  go->AddComponent<PartC>();
  go->AddComponent<PartD>();
  go->AddComponent<PartE>();  // with its Transform: six components
  for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<PartE>());
}
BENCHMARK(BM_GetComponent);

void BM_GetComponentMissing(benchmark::State& state) {
  World world;
  GameObject* go = world.activeScene().CreateGameObject("Car");
  go->AddComponent<PartA>();
  go->AddComponent<PartB>();
  go->AddComponent<PartC>();
  go->AddComponent<PartD>();
  go->AddComponent<PartE>();
  for (auto _ : state) benchmark::DoNotOptimize(go->GetComponent<TickCounter>());
}
BENCHMARK(BM_GetComponentMissing);

// A steady frame (nothing spawned or destroyed) with 200 busy scripts.
// allocs_per_frame must read 0.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  const long long atStart = g_allocations.load();
  World world;
  Scene& scene = world.activeScene();
  for (int i = 0; i < 200; ++i) {
    GameObject* go = scene.CreateGameObject("Busy" + std::to_string(i));
    go->AddComponent<BusyScript>();
    go->AddComponent<TickCounter>();
  }
  for (int i = 0; i < 120; ++i) world.Tick(kFrame);  // every routine and call has cycled
  long long before = g_allocations.load();
  // Building the scene allocates: a non-zero figure here shows the counter is live.
  state.counters["setup_allocs"] = benchmark::Counter(static_cast<double>(before - atStart));
  // Counted around the frame alone, so the benchmark's own bookkeeping stays out.
  long long allocs = 0;
  for (auto _ : state) {
    const long long frameStart = g_allocations.load(std::memory_order_relaxed);
    world.Tick(kFrame);
    allocs += g_allocations.load(std::memory_order_relaxed) - frameStart;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace

BENCHMARK_MAIN();
