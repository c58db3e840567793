// What breakables, sliding targets and foot placement cost in the shipped
// Playground: the frame with the character's foot placement on and off,
// twenty crates breaking in one frame (each spawning its pieces), and frames
// with 10 and 100 sliding targets (their cost should grow linearly).
#include <benchmark/benchmark.h>

#include "game/shipped_playground.h"

#include <string>
#include <vector>

#include "combat/destructible_object.h"
#include "combat/shoot_target_movement.h"
#include "combat/vesk_foot_placement.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/io/project_file.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_controller.h"

namespace {

using namespace vesk;

using bench::kDt;

struct Playground : bench::ShippedPlayground {
  Playground() : ShippedPlayground(60) {}
  GameObject* Find(const std::string& path) const { return GameObject::Find(path); }
};

// The whole frame with the character standing on the stairs, its foot placement on (1) or off (0).
void BM_FrameWithFootPlacement(benchmark::State& state) {
  Playground p;
  auto* feet = p.player ? p.player->GetComponent<VeskFootPlacement>() : nullptr;
  if (!feet) {
    state.SkipWithError("the Playground's character has no foot placement");
    return;
  }
  p.player->transform()->SetPosition(Vector3(15.2f, 0.5f, -18));
  feet->SetEnabled(state.range(0) != 0);
  for (int i = 0; i < 60; ++i) p.world.Tick(kDt);
  for (auto _ : state) p.world.Tick(kDt);
  state.SetLabel(state.range(0) ? "foot placement on" : "foot placement off");
}
BENCHMARK(BM_FrameWithFootPlacement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Twenty crates hit by bullets in the same frame: that frame's cost, pieces and all.
void BM_TwentyCratesBreakInOneFrame(benchmark::State& state) {
  Playground p;
  GameObject* crate = p.Find("Breakable Crate 1");
  if (!crate) {
    state.SkipWithError("the Playground has no breakable crate");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Ref<GameObject>> spawned;
    for (int i = 0; i < 20; ++i) {
      const Vector3 at(-60.0f + static_cast<float>(i % 5) * 3, 0.5f, -60.0f + static_cast<float>(i / 5) * 3);
      spawned.emplace_back(Instantiate(crate, at, Quaternion::identity()));
      // A bullet's trigger volume right inside each crate: it breaks at the next physics step.
      GameObject* bullet = p.world.activeScene().CreateGameObject("Bullet");
      bullet->SetTag("Bullet");
      bullet->transform()->SetPosition(at);
      auto* c = bullet->AddComponent<BoxCollider>();
      c->SetSize(Vector3(0.1f, 0.1f, 0.1f));
      c->SetIsTrigger(true);
      spawned.emplace_back(bullet);
    }
    p.world.Tick(kDt);  // the new objects start and enter the physics world
    state.ResumeTiming();
    p.world.Tick(kDt);  // the break: twenty broken versions with their pieces
    state.PauseTiming();
    for (const Ref<GameObject>& go : spawned)
      if (go) Destroy(go.get());
    for (auto& object : p.world.activeScene().objects())
      if (object->name() == "Crate Broken(Clone)") Destroy(object.get());
    p.world.Tick(kDt);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TwentyCratesBreakInOneFrame)->Unit(benchmark::kMicrosecond)->Iterations(50);

// Frames with N sliding targets shuttling between two walls (the yard's own two excluded).
void BM_FrameWithSlidingTargets(benchmark::State& state) {
  Playground p;
  GameObject* target = p.Find("Sliding Target 1");
  if (!target) {
    state.SkipWithError("the Playground has no sliding target");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    const float z = -70.0f + static_cast<float>(i) * 1.5f;
    for (float x : {-75.0f, -65.0f}) {
      GameObject* wall = p.world.activeScene().CreateGameObject("Bench Wall");
      wall->transform()->SetPosition(Vector3(x, 1, z));
      wall->AddComponent<BoxCollider>()->SetSize(Vector3(0.3f, 2, 1));
    }
    Instantiate(target, Vector3(-70, 0.2f, z), Quaternion::identity());
  }
  for (int i = 0; i < 10; ++i) p.world.Tick(kDt);
  for (auto _ : state) p.world.Tick(kDt);
  state.counters["targets"] = count;
}
BENCHMARK(BM_FrameWithSlidingTargets)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
