// The same scene and inputs give bit-identical poses run to run.
#include <cstring>

#include "physics_fixture.h"

namespace vesk::test {
namespace {

uint64_t Hash(uint64_t h, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

// A pile of tumbling boxes and spheres, a car driving into it, and a trigger, for 4 s.
class DeterminismTest : public PhysicsTest {
 protected:
  // Rebuilds everything in a fresh world, because bodies left from an earlier run would disturb
  // the next one.
  uint64_t Run() {
    NewWorld();
    SetUp();
    Ground();
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 30; ++i) {
      // Five columns, six layers: i = 7 lands at x 0, y 1.9, z 6.3.
      Vector3 p(static_cast<float>(i % 5) * 0.7f - 1.4f, 1.0f + 0.9f * static_cast<float>(i / 5),
                6.0f + 0.3f * static_cast<float>(i % 3));
      GameObject* go = i % 3 == 0 ? Make("Ball", p) : Box("Box", p, Vector3(0.6f, 0.6f, 0.6f), 2);
      // Box() already supplies a collider and body; balls need theirs added.
      if (i % 3 == 0) {
        go->AddComponent<SphereCollider>()->SetRadius(0.3f);
        go->AddComponent<Rigidbody>();
      }
      go->transform()->SetRotation(
          Quaternion::Euler(static_cast<float>(i) * 7.0f, static_cast<float>(i) * 13.0f, 0));
      bodies.push_back(go);
    }
    Car car = MakeCar(Vector3(0, 0.75f, -4));
    bodies.push_back(car.body);
    GameObject* zone = Make("Zone", Vector3(0, 1, 3));
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* log = zone->AddComponent<EventLog>();
    // Torque stops after 120 steps and steering starts at i = 61, so the car turns both driven and
    // coasting.
    for (int i = 0; i < 200; ++i) {
      for (auto* w : car.wheels) w->SetMotorTorque(i < 120 ? 500.0f : 0.0f);
      car.wheels[0]->SetSteerAngle(i > 60 ? 10.0f : 0.0f);
      Step();
    }
    uint64_t h = 1469598103934665603ull;
    for (GameObject* b : bodies) {
      Vector3 p = b->transform()->position();
      Quaternion q = b->transform()->rotation();
      for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = Hash(h, f);
    }
    // Event steps expose a shift in callback timing even when the final poses agree.
    for (const auto& e : log->entries) h = Hash(h, static_cast<float>(e.step));
    return h;
  }
};

// Runs are compared with each other, not with a stored hash.
TEST_F(DeterminismTest, SameSceneSamePosesEveryRun) {
  uint64_t first = Run();
  EXPECT_EQ(first, Run());
  EXPECT_EQ(first, Run());
}

}  // namespace
}  // namespace vesk::test
