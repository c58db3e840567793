// What shooting costs in the shipped Playground: a frame with 0, 50, 500 and
// 1,000 bullets in flight (each bullet's share is the difference over the
// empty frame, divided by the count; the row stops unless every bullet is
// still there and still flying at its speed afterwards), the same flight as
// bodies Bullet simulates itself, and one shot of the assault rifle (aim ray,
// bullet, muzzle flash, casing and sound).
#include <benchmark/benchmark.h>

#include "game/shipped_playground.h"

#include <cmath>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "combat/weapon.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/io/project_file.h"
#include "platform/physics/collision_detection_mode.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "player/third_person_controller.h"

namespace {

using namespace vesk;

using bench::kDt;

struct Playground : bench::ShippedPlayground {
  Playground() : ShippedPlayground(30) {}
  Weapon* Rifle() const { return player && !player->Weapons.empty() ? player->Weapons[0].get() : nullptr; }
};

// Bullets high over the Playground, flying straight along +x with no target
// point (so none arrives anywhere or touches anything): the cost of flight.
void PlaceInFlight(const std::vector<GameObject*>& bullets) {
  for (size_t i = 0; i < bullets.size(); ++i) {
    const float row = static_cast<float>(i % 25);
    const float column = static_cast<float>(i / 25);
    bullets[i]->transform()->SetPosition(Vector3(-80.0f, 40.0f + row * 4.0f, -50.0f + column * 4.0f));
  }
}

void BM_FrameWithBulletsInFlight(benchmark::State& state) {
  Playground p;
  Weapon* rifle = p.Rifle();
  if (!rifle || !rifle->BulletPrefab) {
    state.SkipWithError("the Playground has no rifle with a bullet template");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  std::vector<GameObject*> bullets;
  const Quaternion east = Quaternion::LookRotation(Vector3::right);
  for (int i = 0; i < count; ++i)
    bullets.push_back(Instantiate(rifle->BulletPrefab.get(), Vector3::zero, east));
  PlaceInFlight(bullets);
  p.world.Tick(kDt);
  // Every bullet must be flying, or the row times fewer than it names.
  auto flying = [] {
    int n = 0;
    for (Bullet* b : FindObjectsOfType<Bullet>()) n += b->gameObject()->activeInHierarchy();
    return n;
  };
  if (flying() != count) {
    state.SkipWithError(
        ("only " + std::to_string(flying()) + " of " + std::to_string(count) + " bullets are in flight")
            .c_str());
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    p.world.Tick(kDt);
    // Once a second the bullets are brought back to their start, outside the timing.
    if (++frames % 60 == 0) {
      state.PauseTiming();
      PlaceInFlight(bullets);
      state.ResumeTiming();
    }
  }
  state.counters["bullets"] = flying();
  if (flying() != count) {
    state.SkipWithError("bullets were lost during the timing");
    return;
  }
  // And they still fly: three frames (at least two physics steps) carry each one on along +x at
  // its speed, none stopped, slowed or turned.
  PlaceInFlight(bullets);
  std::vector<Vector3> before;
  for (GameObject* b : bullets) before.push_back(b->transform()->position());
  const long long steps = p.world.GetSubsystem<PhysicsWorld>()->stats().steps;
  for (int i = 0; i < 3; ++i) p.world.Tick(kDt);
  const float stepped = static_cast<float>(p.world.GetSubsystem<PhysicsWorld>()->stats().steps - steps);
  const float speed = rifle->BulletPrefab->GetComponent<Bullet>()->BulletVelocity;
  for (size_t i = 0; i < bullets.size(); ++i) {
    const Vector3 moved = bullets[i]->transform()->position() - before[i];
    const float expected = speed * Time::fixedDeltaTime() * stepped;
    if (stepped < 2 || std::fabs(moved.x - expected) > 0.01f * expected || std::fabs(moved.y) > 1e-3f ||
        std::fabs(moved.z) > 1e-3f) {
      state.SkipWithError(("bullet " + std::to_string(i) + " is not flying at its speed").c_str());
      return;
    }
  }
}
BENCHMARK(BM_FrameWithBulletsInFlight)->Arg(0)->Arg(50)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same flight as bare bodies simulated by Bullet with its continuous
// collision (a rigid body and a sphere, no Bullet component): what a bullet
// cost when Bullet's own swept test moved it, for comparison.
void BM_FrameWithBareSweptBodies(benchmark::State& state) {
  Playground p;
  const int count = static_cast<int>(state.range(0));
  std::vector<GameObject*> bodies;
  for (int i = 0; i < count; ++i) {
    GameObject* go = p.world.activeScene().CreateGameObject("Swept Body");
    go->SetLayer(LayerMask::NameToLayer("Bullet"));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(0.01f);
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    go->AddComponent<SphereCollider>()->SetRadius(0.02f);
    bodies.push_back(go);
  }
  auto launch = [&] {
    PlaceInFlight(bodies);
    for (GameObject* go : bodies) go->GetComponent<Rigidbody>()->SetVelocity(Vector3(150, 0, 0));
  };
  launch();
  p.world.Tick(kDt);
  int frames = 0;
  for (auto _ : state) {
    p.world.Tick(kDt);
    if (++frames % 60 == 0) {
      state.PauseTiming();
      launch();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FrameWithBareSweptBodies)->Arg(0)->Arg(50)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RifleShot(benchmark::State& state) {
  Playground p;
  Weapon* rifle = p.Rifle();
  if (!rifle) {
    state.SkipWithError("the Playground has no rifle");
    return;
  }
  rifle->Unlocked = true;
  World::CallByName(*p.player, "_NextWeapon");
  for (int i = 0; i < 10; ++i) p.world.Tick(kDt);
  // The shot must leave its bullet, or the row times a refused trigger.
  rifle->BulletsAmounts = rifle->BulletsPerMagazine;
  rifle->ShotErrorProbability = 0;
  const size_t before = FindObjectsOfType<Bullet>().size();
  rifle->Shot();
  if (FindObjectsOfType<Bullet>().size() <= before) {
    state.SkipWithError("the rifle's shot spawned no bullet");
    return;
  }
  int shots = 0;
  for (auto _ : state) {
    rifle->BulletsAmounts = rifle->BulletsPerMagazine;
    rifle->ShotErrorProbability = 0;
    rifle->Shot();
    // What the shots spawned goes every 50 shots, outside the timing.
    if (++shots % 50 == 0) {
      state.PauseTiming();
      rifle->CancelInvoke();
      // The shots' sounds go too: fifty shots a frame would otherwise leave thousands of them
      // overlapping, far more than a second of real firing ever does.
      if (auto* audio = p.world.GetSubsystem<AudioSubsystem>()) audio->backend().StopAll();
      std::vector<GameObject*> spawned;
      for (const auto& go : p.world.activeScene().objects())
        if (go->name().find("(Clone)") != std::string::npos && !go->transform()->parent())
          spawned.push_back(go.get());
      for (GameObject* go : spawned) DestroyImmediate(go);
      for (Transform* t : rifle->transform()->children())
        if (t->gameObject()->name().find("(Clone)") != std::string::npos) Destroy(t->gameObject());
      p.world.Tick(kDt);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RifleShot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
