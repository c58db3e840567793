// Projectiles: bodies the physics layer sweeps itself instead of simulating
// them (bullets). What they meet, when they hear it, what they push, and what
// they pass.
#include "physics_fixture.h"

namespace vesk::test {
namespace {

class ProjectileTest : public PhysicsTest {
 protected:
  /// A 2 cm sphere of 10 g flying at `velocity`, without gravity, listening to its callbacks.
  GameObject* Shot(Vector3 from, Vector3 velocity, bool projectile = true) {
    GameObject* go = Make(projectile ? "Projectile" : "Simulated", from);
    go->AddComponent<SphereCollider>()->SetRadius(0.02f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(0.01f);
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    rb->SetProjectile(projectile);
    rb->SetVelocity(velocity);
    go->AddComponent<EventLog>();
    return go;
  }
  GameObject* Wall(const std::string& name, Vector3 at, Vector3 size = Vector3(4, 4, 0.02f)) {
    GameObject* w = Make(name, at);
    w->AddComponent<BoxCollider>()->SetSize(size);
    w->AddComponent<EventLog>();
    return w;
  }
};

TEST_F(ProjectileTest, StopsOnAThinWallAndTouchesItTheStepAfterAsASimulatedBodyDid) {
  // 300 m/s is 6 m a step: the 2 cm wall at 9 m lies between two positions.
  GameObject* wall = Wall("Wall", Vector3(0, 0, 9));
  GameObject* swept = Shot(Vector3::zero, Vector3(0, 0, 300));
  GameObject* other = Wall("Other Wall", Vector3(10, 0, 9));
  GameObject* simulated = Shot(Vector3(10, 0, 0), Vector3(0, 0, 300), false);
  Step(4);
  auto* log = swept->GetComponent<EventLog>();
  ASSERT_EQ(log->Count("CollisionEnter"), 1);
  EXPECT_EQ(log->FirstStep("CollisionEnter"),
            simulated->GetComponent<EventLog>()->FirstStep("CollisionEnter"));
  EXPECT_EQ(log->entries[0].other, "Wall");
  // Held on the near side, the contact on the wall's face and its normal back toward the shot.
  EXPECT_NEAR(swept->transform()->position().z, 8.99f - 0.02f, 0.005f);
  const ContactPoint& c = log->lastCollision.GetContact(0);
  EXPECT_NEAR(c.point.z, 8.99f, 1e-4f);
  EXPECT_NEAR(c.normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(log->lastCollision.relativeVelocity, Vector3(0, 0, 300));
  // The wall hears it too, the normal toward the wall.
  auto* heard = wall->GetComponent<EventLog>();
  ASSERT_EQ(heard->Count("CollisionEnter"), 1);
  EXPECT_EQ(heard->entries[0].other, "Projectile");
  EXPECT_NEAR(heard->lastCollision.GetContact(0).normal.z, 1.0f, 1e-4f);
  EXPECT_EQ(other->GetComponent<EventLog>()->Count("CollisionEnter"), 1);
  // Queries pass a projectile by; the simulated body is there for them.
  RaycastHit hit;
  for (GameObject* go : {swept, simulated}) {
    const Vector3 at = go->transform()->position();
    const bool seen = Physics::Raycast(at + Vector3(-1, 0, 0), Vector3::right, hit, 2);
    EXPECT_EQ(seen && hit.collider->gameObject() == go, go == simulated) << go->name();
  }
}

TEST_F(ProjectileTest, PushesABodyItHitsByItsMomentum) {
  GameObject* crate = Box("Crate", Vector3(0, 0, 5), Vector3::one, 1.0f);
  crate->GetComponent<Rigidbody>()->SetUseGravity(false);
  crate->AddComponent<EventLog>();
  GameObject* shot = Shot(Vector3::zero, Vector3(0, 0, 300));
  Step(3);
  ASSERT_EQ(shot->GetComponent<EventLog>()->Count("CollisionEnter"), 1);
  // 10 g at 300 m/s stopped against 1 kg: the two go on together at 3 m/s / 1.01.
  const Vector3 v = crate->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.z, 3.0f / 1.01f, 0.01f);
  EXPECT_NEAR(v.x, 0, 1e-4f);
  const Collision& heard = crate->GetComponent<EventLog>()->lastCollision;
  EXPECT_NEAR(heard.impulse.z, 0.01f * 300 / 1.01f, 1e-3f);
}

TEST_F(ProjectileTest, PassesTriggersHearingThemAndLeavesOtherLayersAndIgnoredPairsAlone) {
  GameObject* zone = Make("Zone", Vector3(0, 0, 1));
  zone->AddComponent<BoxCollider>()->SetSize(Vector3(2, 2, 1));
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  zone->AddComponent<EventLog>();
  GameObject* glass = Wall("Glass", Vector3(0, 0, 3));
  glass->SetLayer(LayerMask::NameToLayer("Water"));
  Physics::IgnoreLayerCollision(0, LayerMask::NameToLayer("Water"));
  GameObject* screen = Wall("Screen", Vector3(0, 0, 4));
  GameObject* slow = Shot(Vector3::zero, Vector3(0, 0, 10));
  Physics::IgnoreCollision(screen->GetComponent<Collider>(), slow->GetComponent<Collider>());
  Simulate(0.6f);
  auto* log = slow->GetComponent<EventLog>();
  EXPECT_EQ(log->Count("TriggerEnter"), 1);
  EXPECT_EQ(log->Count("TriggerExit"), 1);
  EXPECT_EQ(zone->GetComponent<EventLog>()->Count("TriggerEnter"), 1);
  EXPECT_EQ(log->Count("CollisionEnter"), 0);
  EXPECT_GT(slow->transform()->position().z, 5.9f);
}

TEST_F(ProjectileTest, FliesUnderGravityAndDragAsASimulatedBodyDoes) {
  GameObject* swept = Shot(Vector3(0, 50, 0), Vector3(30, 10, 0));
  GameObject* simulated = Shot(Vector3(0, 50, 5), Vector3(30, 10, 0), false);
  for (GameObject* go : {swept, simulated}) {
    go->GetComponent<Rigidbody>()->SetUseGravity(true);
    go->GetComponent<Rigidbody>()->SetDrag(0.5f);
  }
  for (int i = 0; i < 40; ++i) {
    if (i == 20) Physics::SetGravity(Vector3(2, -20, 0));  // both take the new pull at once
    Step();
    const Vector3 a = swept->transform()->position(), b = simulated->transform()->position();
    ASSERT_NEAR(a.x, b.x, 1e-4f) << "step " << i;
    ASSERT_NEAR(a.y, b.y, 1e-4f) << "step " << i;
    ASSERT_NEAR(a.z + 5, b.z, 1e-4f) << "step " << i;
  }
  // Rising at 10 m/s, it falls at over 3 m/s 0.8 s later only with the stronger pull of the second half.
  EXPECT_LT(swept->GetComponent<Rigidbody>()->velocity().y, -3.0f);
}

TEST_F(ProjectileTest, AProjectileOfAnotherShapeIsSimulatedWithOneError) {
  Ground();
  GameObject* go = Box("Brick", Vector3(0, 2, 0));
  auto* rb = go->GetComponent<Rigidbody>();
  LogCapture capture;
  rb->SetProjectile(true);
  rb->SetProjectile(false);
  rb->SetProjectile(true);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  Simulate(1.5f);
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace vesk::test
