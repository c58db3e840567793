/*
 * The fixture resets settings and clock before a test, then its builders put objects straight into
 * the current scene and hand back plain pointers that it never deletes. A test adds an EventLog to
 * an object, advances the world, and reads back what was recorded. Each callback passes through
 * one private method that stamps it with the physics world's step counter, so events on different
 * objects can be compared in time.
 */
#pragma once
// A small world for physics tests: a running scene, one fixed step a frame, and
// helpers to build grounds, boxes, capsules and a four-wheel car the way a scene
// would.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "support/world_fixture.h"

namespace vesk::test {

// Seconds per step, 50 steps a second: a body at 300 m/s moves 6 m in each.
constexpr float kStep = 0.02f;

class PhysicsTest : public WorldFixture {
 protected:
  // Frame time must equal the fixed step set in SetUp, or a frame could run no physics step or
  // several.
  PhysicsTest() { dt = kStep; }
  void SetUp() override {
    ProjectSettings::Get().ResetToDefaults();
    world.NewScene("PhysicsTest");
    Time::SetFixedDeltaTime(kStep);
    Time::SetTimeScale(1);
  }

  using WorldFixture::Make;
  // The position is in world space even under a parent, because it is set after parenting.
  GameObject* Make(const std::string& name, Vector3 position, Transform* parent = nullptr) {
    GameObject* go = scene().CreateGameObject(name, parent);
    go->transform()->SetPosition(position);
    return go;
  }

  /// A static ground slab whose top face is at y = top.
  GameObject* Ground(float top = 0, Vector3 size = Vector3(200, 2, 200)) {
    // Lowered by half the thickness: top 0 and size.y 2 put the centre at y = -1. Without a
    // Rigidbody the slab stays static.
    GameObject* g = Make("Ground", Vector3(0, top - size.y / 2, 0));
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }

  // The position is the box's centre, so a unit box rests on Ground() at y = 0.5.
  GameObject* Box(const std::string& name, Vector3 position, Vector3 size = Vector3::one, float mass = 1) {
    GameObject* go = Make(name, position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    go->AddComponent<Rigidbody>()->SetMass(mass);
    return go;
  }

  /// A car: 1200 kg box body on four wheel colliders (0, 1 front), resting at `position`.
  struct Car {
    GameObject* body = nullptr;
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;
  };
  Car MakeCar(Vector3 position) {
    Car car;
    car.body = Make("Car", position);
    car.rb = car.body->AddComponent<Rigidbody>();
    car.rb->SetMass(1200);
    GameObject* shell = Make("Shell", position + Vector3(0, 0.4f, 0), car.body->transform());
    shell->AddComponent<BoxCollider>()->SetSize(Vector3(1.8f, 0.6f, 4.0f));
    // Offsets from the car's origin, the +z pair first, which makes wheels 0 and 1 the front ones.
    const Vector3 places[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = Make("Wheel" + std::to_string(i), position + places[i], car.body->transform());
      auto* wc = w->AddComponent<WheelCollider>();
      wc->SetRadius(0.35f);
      wc->SetSuspensionDistance(0.3f);
      car.wheels.push_back(wc);
    }
    // Well below the shell's centre at 0.4, which makes the car harder to tip.
    car.rb->SetCenterOfMass(Vector3(0, 0.1f, 0));
    return car;
  }
};

/// Records the physics callbacks an object receives, with the physics step they came in.
class EventLog : public Behaviour {
  VESK_COMPONENT(EventLog, Behaviour)

 public:
  struct Entry {
    std::string what;
    std::string other;
    long long step;
  };
  std::vector<Entry> entries;
  // Written only on enter, so later stays and exits leave the first contact's details readable.
  Collision lastCollision;

  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : entries) n += e.what == what;
    return n;
  }
  // Gives -1 if the event never came.
  long long FirstStep(const std::string& what) const {
    for (const auto& e : entries)
      if (e.what == what) return e.step;
    return -1;
  }
  void OnTriggerEnter(Collider* o) override { Add("TriggerEnter", o); }
  void OnTriggerStay(Collider* o) override { Add("TriggerStay", o); }
  void OnTriggerExit(Collider* o) override { Add("TriggerExit", o); }
  void OnCollisionEnter(const Collision& c) override {
    lastCollision = c;
    Add("CollisionEnter", c.collider);
  }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

 private:
  void Add(const char* what, Collider* other) {
    long long step = PhysicsWorld::Current() ? PhysicsWorld::Current()->stats().steps : -1;
    // The name is copied, so an entry stays readable after the other object is gone.
    entries.push_back({what, other ? other->gameObject()->name() : "?", step});
  }
};

}  // namespace vesk::test
