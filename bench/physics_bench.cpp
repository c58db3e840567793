// The physics layer side by side with the same worlds built on raw Bullet:
// stepping 100 and 1,000 dynamic boxes, 1,000 ray casts, and one car on four
// wheel colliders. Each stepping benchmark runs a fixed number of steps from
// the same start so both sides simulate the same thing.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace {

using namespace vesk;

// The same value is the engine's fixed step and the time given to each Tick, so 150 iterations
// simulate 3 seconds.
constexpr float kDt = 0.02f;
constexpr int kSteps = 150;

// Boxes in a loose 3D grid above the ground: they fall, collide and pile up.
Vector3 BoxPlace(int i, int count) {
  // Rounding up keeps the grid to four layers: 100 boxes give 5 per side, 1,000 give ceil(15.8) =
  // 16, so 256 per layer and 232 in the last. The count must be above 0, or the next line divides
  // by zero.
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) / 4.0f)));
  int layer = i / (side * side);
  int r = i % (side * side);
  // Spacing of 1.5 leaves gaps of 0.5 between boxes 1 wide, which Rays() relies on. Box 37 of 100
  // is in layer 1 with r = 12, so x and z are 3 - 3.75 = -0.75 and y is 3.5.
  return Vector3(static_cast<float>(r % side) * 1.5f - side * 0.75f, 2.0f + 1.5f * static_cast<float>(layer),
                 static_cast<float>(r / side) * 1.5f - side * 0.75f);
}

// Log echo, project settings and the fixed step are set through static calls, so each construction
// sets them again instead of inheriting what ran before.
struct LayerWorld {
  std::unique_ptr<World> world;
  /// `drawn`: each box also carries a MeshFilter and MeshRenderer, as the crate template does.
  explicit LayerWorld(int boxes, bool dynamic = true, bool drawn = false) {
    Log::SetEcho(false);
    ProjectSettings::Get().ResetToDefaults();
    world = std::make_unique<World>();
    Scene& scene = world->NewScene("Bench");
    Time::SetFixedDeltaTime(kDt);
    GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform()->SetPosition(Vector3(0, -1, 0));
    // Centred at y = -1 and 2 thick, the ground has its top at y = 0, like RawWorld's half extents
    // of 100, 1, 100.
    ground->AddComponent<BoxCollider>()->SetSize(Vector3(200, 2, 200));
    for (int i = 0; i < boxes; ++i) {
      GameObject* go = scene.CreateGameObject("Box");
      go->transform()->SetPosition(BoxPlace(i, boxes));
      go->AddComponent<BoxCollider>();
      // Without a Rigidbody the box stays where BoxPlace put it, as the ray benchmarks need.
      if (dynamic) go->AddComponent<Rigidbody>();
      if (drawn) {
        go->AddComponent<MeshFilter>();
        go->AddComponent<MeshRenderer>();
      }
    }
  }
};

// Member order matters: the world points at the members above it, and C++ destroys in reverse, so
// bodies go before their motion states and shapes, and the world before its solver, broadphase and
// dispatcher.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(100, 1, 100)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> statics;

  explicit RawWorld(int boxes, bool dynamic = true) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setLatencyMotionStateInterpolation(false);
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.setFriction(0.6f);
    world.addCollisionObject(&ground);
    // Bullet's dispatcher skips pairs in which neither object is active, so a sleeping ground adds
    // no contact work for boxes that sleep too.
    ground.forceActivationState(ISLAND_SLEEPING);
    btVector3 inertia;
    boxShape.calculateLocalInertia(1, inertia);
    for (int i = 0; i < boxes; ++i) {
      Vector3 p = BoxPlace(i, boxes);
      btTransform t(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      if (!dynamic) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&boxShape);
        o->setWorldTransform(t);
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
        continue;
      }
      motions.push_back(std::make_unique<btDefaultMotionState>(t));
      btRigidBody::btRigidBodyConstructionInfo ci(1, motions.back().get(), &boxShape, inertia);
      auto body = std::make_unique<btRigidBody>(ci);
      body->setSleepingThresholds(0.15f, 0.2f);
      body->setFriction(0.6f);
      // Bullet multiplies velocity by pow(1 - damping, dt) each step, so a per-step factor of 1 -
      // 0.05 * dt is converted to a per-second one: 1 - 0.999^50 is about 0.0488, which yields
      // 0.999 again per step.
      body->setDamping(0, 1.0f - std::pow(1.0f - 0.05f * kDt, 1.0f / kDt));
      world.addRigidBody(body.get());
      bodies.push_back(std::move(body));
    }
  }
  ~RawWorld() {
    // The world holds raw pointers and outlives these members, so they are unregistered first;
    // otherwise its destructor would walk destroyed objects.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    world.removeCollisionObject(&ground);
  }
};

void BM_LayerBoxes(benchmark::State& state) {
  LayerWorld w(static_cast<int>(state.range(0)));
  for (auto _ : state) w.world->Tick(kDt);
}

// The same boxes as drawn crates: behaviours without physics callbacks cost the step nothing.
void BM_LayerDrawnBoxes(benchmark::State& state) {
  LayerWorld w(static_cast<int>(state.range(0)), true, true);
  for (auto _ : state) w.world->Tick(kDt);
}

void BM_RawBulletBoxes(benchmark::State& state) {
  RawWorld w(static_cast<int>(state.range(0)));
  // The elapsed time equals the substep, so each call runs exactly one step and carries nothing
  // over.
  for (auto _ : state) w.world.stepSimulation(kDt, 1, kDt);
}

// The count is fixed because the cost changes as boxes fall and pile up; a count chosen by the
// library could take the two sides to different moments of the simulation.
BENCHMARK(BM_LayerBoxes)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerDrawnBoxes)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletBoxes)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// 1,000 vertical rays of 31 m over the 1,000-box field, half of them hitting boxes.
std::vector<std::pair<Vector3, Vector3>> Rays() {
  std::vector<std::pair<Vector3, Vector3>> rays;
  for (int i = 0; i < 1000; ++i) {
    Vector3 p = BoxPlace(i, 1000);
    // Odd rays go down through a box centre. Even ones shift 0.75 on both axes, half the spacing,
    // and pass between boxes: box 0 at x = -12 gives a ray at -11.25, midway to its neighbour at
    // -10.5. Starting at 30 with length 31, they reach the ground's top at y = 0.
    Vector3 offset(i % 2 ? 0.0f : 0.75f, 0, i % 2 ? 0.0f : 0.75f);
    rays.emplace_back(Vector3(p.x + offset.x, 30, p.z + offset.z), Vector3::down);
  }
  return rays;
}

void BM_LayerRaycasts(benchmark::State& state) {
  LayerWorld w(1000, false);
  w.world->Tick(kDt);
  auto rays = Rays();
  int hits = 0;
  for (auto _ : state) {
    for (const auto& [o, d] : rays) {
      RaycastHit hit;
      hits += Physics::Raycast(o, d, hit, 31.0f);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_RawBulletRaycasts(benchmark::State& state) {
  RawWorld w(1000, false);
  w.world.stepSimulation(kDt, 1, kDt);
  auto rays = Rays();
  int hits = 0;
  for (auto _ : state) {
    for (const auto& [o, d] : rays) {
      btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 31.0f, o.z);
      // A new callback is needed for each ray, since it keeps the closest hit found so far.
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      w.world.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 1000);
}

// Nothing moves between passes, so the library may choose the iteration count here.
BENCHMARK(BM_LayerRaycasts)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletRaycasts)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// One car on four wheel colliders driving on the ground, one step per iteration.
void BM_LayerCarStep(benchmark::State& state) {
  LayerWorld w(0);
  Scene& scene = w.world->activeScene();
  GameObject* car = scene.CreateGameObject("Car");
  car->transform()->SetPosition(Vector3(0, 0.75f, 0));
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetMass(1200);
  GameObject* shell = scene.CreateGameObject("Shell", car->transform());
  shell->transform()->SetLocalPosition(Vector3(0, 0.4f, 0));
  // The shell's underside is at 0.75 + 0.4 - 0.3 = 0.85, well clear of the ground, so the wheels
  // are what meets it.
  shell->AddComponent<BoxCollider>()->SetSize(Vector3(1.8f, 0.6f, 4));
  std::vector<WheelCollider*> wheels;
  const Vector3 places[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
  for (const Vector3& p : places) {
    GameObject* go = scene.CreateGameObject("Wheel", car->transform());
    go->transform()->SetLocalPosition(p);
    auto* wc = go->AddComponent<WheelCollider>();
    wc->SetRadius(0.35f);
    // Torque is set once and stays on for all 500 steps, 10 simulated seconds. Ignoring losses, 4
    // * 150 / 0.35 is about 1,714 N on 1,200 kg, or some 71 m, short of the ground's edge at 100
    // m; a much longer run could pass it.
    wc->SetMotorTorque(150);
    wheels.push_back(wc);
  }
  for (auto _ : state) w.world->Tick(kDt);
  benchmark::DoNotOptimize(car->transform()->position());
}

BENCHMARK(BM_LayerCarStep)
    ->Iterations(500)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
