// The game's own car through the whole Vehicle component (ground ray, overturn
// check, input, wheel models, anti-roll bar, driving control, four wheel
// colliders and the Bullet step), one car and twenty, from the shipped Roads
// scene; side by side in the same run with a raw Bullet btRaycastVehicle of the
// same mass, size and wheels. Every car drives a tight circle at part throttle
// so none of them sleeps.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "vehicles/vehicle.h"

namespace {

using namespace vesk;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 0.02f;
constexpr float kThrottle = 0.1f;
constexpr int kWarmSteps = 100;

// The Roads with only its ground, its input component and `cars` copies of its car left.
struct RoadsWorld {
  std::unique_ptr<World> world;
  std::vector<Vehicle*> cars;

  explicit RoadsWorld(int count) {
    Log::SetEcho(false);
    std::string error;
    ProjectFile::Load(VESK_SOURCE_DIR "/assets/project.json", error);
    world = std::make_unique<World>();
    InputBindings bindings;
    std::vector<std::string> problems;
    InputBindings::Load(VESK_SOURCE_DIR "/assets/input.json", bindings, problems);
    world->GetSubsystem<InputSystem>()->SetBindings(bindings);
    SceneFile::RegisterPath("Roads", VESK_SOURCE_DIR "/assets/scenes/Roads.json");
    if (!world->LoadSceneNow("Roads", &error)) return;
    Time::SetFixedDeltaTime(kDt);
    Scene& scene = world->activeScene();
    GameObject* car = GameObject::Find("Car");
    if (count == 0) car = nullptr;
    for (GameObject* root : scene.GetRootGameObjects()) {
      const std::string& name = root->name();
      if (name != "Ground" && name != "Input" && (name != "Car" || count == 0)) Destroy(root);
    }
    for (int i = 1; car && i < count; ++i) {
      const Vector3 at(-80.0f + 15.0f * static_cast<float>(i % 10), 0,
                       -150.0f + 20.0f * static_cast<float>(i / 10));
      Instantiate(car, at, Quaternion::identity());
    }
    world->Tick(kDt);
    for (Vehicle* v : FindObjectsOfType<Vehicle>()) {
      v->IsOn = true;
      cars.push_back(v);
    }
    ScriptedInputDevice& script = *world->GetSubsystem<InputSystem>()->scripted();
    script.SetAxis("Horizontal", 1.0f);
    script.SetAxis("Vertical", kThrottle);
    for (int i = 0; i < kWarmSteps; ++i) world->Tick(kDt);
  }
  void Step() { world->Tick(kDt); }
};

// The same cars on raw Bullet: a 1500 kg box chassis with its centre of mass 0.35 m below the
// box's, four ray-cast wheels of radius 0.35 m on 0.2 m of travel, front steering at full lock.
struct RawVehicles {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // The Roads' ground: twelve static boxes of 100 × 1 × 100 m.
  btBoxShape tile{btVector3(50, 0.5f, 50)};
  std::vector<std::unique_ptr<btCollisionObject>> ground;
  btBoxShape box{btVector3(0.9f, 0.3f, 2.1f)};
  btCompoundShape chassis;
  btDefaultVehicleRaycaster raycaster{&world};
  struct Car {
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btRaycastVehicle> vehicle;
  };
  std::vector<Car> cars;

  explicit RawVehicles(int count) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setLatencyMotionStateInterpolation(false);
    for (float x : {-50.0f, 50.0f, 150.0f}) {
      for (float z : {-150.0f, -50.0f, 50.0f, 150.0f}) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&tile);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, -0.5f, z)));
        world.addCollisionObject(o.get());
        ground.push_back(std::move(o));
      }
    }
    // Box centre 0.8 m above the car's origin, centre of mass at 0.45 m: the box sits 0.35 m above it.
    chassis.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f, 0)), &box);
    const btScalar mass = 1500;
    btVector3 inertia;
    box.calculateLocalInertia(mass, inertia);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 35000.0f / 375.0f;  // per kg of chassis on each wheel
    tuning.m_suspensionDamping = 4500.0f / 375.0f;
    tuning.m_suspensionCompression = 4500.0f / 375.0f;
    tuning.m_maxSuspensionTravelCm = 20;
    tuning.m_frictionSlip = 1.0f;
    tuning.m_maxSuspensionForce = 20000;
    for (int i = 0; i < count; ++i) {
      Car c;
      const btVector3 at(-80.0f + 15.0f * static_cast<float>(i % 10), 0.45f,
                         -150.0f + 20.0f * static_cast<float>(i / 10));
      c.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at));
      btRigidBody::btRigidBodyConstructionInfo info(mass, c.motion.get(), &chassis, inertia);
      c.body = std::make_unique<btRigidBody>(info);
      c.body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(c.body.get());
      c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), &raycaster);
      c.vehicle->setCoordinateSystem(0, 1, 2);
      const btVector3 down(0, -1, 0), axle(-1, 0, 0);
      const float spots[4][2] = {{-0.8f, 1.35f}, {0.8f, 1.35f}, {-0.8f, -1.35f}, {0.8f, -1.35f}};
      for (int w = 0; w < 4; ++w)
        c.vehicle->addWheel(btVector3(spots[w][0], 0.0f, spots[w][1] - 0.1f), down, axle, 0.2f, 0.35f, tuning,
                            w < 2);
      world.addVehicle(c.vehicle.get());
      for (int w = 0; w < 4; ++w) {
        c.vehicle->applyEngineForce(kThrottle * 2000.0f / 0.35f, w);
        if (w < 2) c.vehicle->setSteeringValue(btScalar(0.785f), w);
      }
      cars.push_back(std::move(c));
    }
    for (int i = 0; i < kWarmSteps; ++i) Step();
  }
  ~RawVehicles() {
    for (Car& c : cars) {
      world.removeVehicle(c.vehicle.get());
      world.removeRigidBody(c.body.get());
    }
    for (auto& o : ground) world.removeCollisionObject(o.get());
  }
  void Step() { world.stepSimulation(kDt, 1, kDt); }
};

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One fixed step (a frame of 0.02 s) of `cars` of the game's cars, of the same Roads frame with no
// car (the frame's own cost: the input component, the ground, the frame loop), and of the same
// number of raw Bullet vehicles, in the same iteration. The row's time is the game's whole
// frame; the counters give per car the game's cost without the empty frame, raw Bullet's, and
// their ratio.
void BM_CarsSideBySide(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  RoadsWorld game(count);
  RoadsWorld empty(0);
  RawVehicles raw(count);
  if (game.cars.size() != static_cast<size_t>(count)) {
    state.SkipWithError("the Roads scene did not load its car");
    return;
  }
  double gameTime = 0, emptyTime = 0, rawTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.Step();
    const auto t1 = Clock::now();
    empty.Step();
    const auto t2 = Clock::now();
    raw.Step();
    const auto t3 = Clock::now();
    gameTime += Seconds(t1 - t0);
    emptyTime += Seconds(t2 - t1);
    rawTime += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double steps = static_cast<double>(state.iterations());
  const double perCar = (gameTime - emptyTime) / steps / count;
  state.counters["game_us_per_car"] = perCar * 1e6;
  state.counters["empty_frame_us"] = emptyTime / steps * 1e6;
  state.counters["raw_bullet_us_per_car"] = rawTime / steps / count * 1e6;
  state.counters["game_over_raw"] = perCar / (rawTime / steps / count);
  benchmark::DoNotOptimize(game.cars[0]->transform()->position());
}

BENCHMARK(BM_CarsSideBySide)
    ->Arg(1)
    ->Arg(20)
    ->UseManualTime()
    ->Iterations(2000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
