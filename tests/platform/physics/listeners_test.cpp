// Trigger and collision callbacks reach the components whose type handles them
// and no others: a pile of boxes that only draw costs no event bookkeeping, and
// steady frames (resting boxes, a resting listener, a ball inside a trigger, the
// character's probes) allocate nothing.
#include "physics_fixture.h"
#include "platform/core/renderer.h"
#include "support/counting_allocator.h"

namespace vesk::test {

// Hears one callback each and counts it; keeps no list, so it allocates nothing itself.
class StayCounter : public Behaviour {
  VESK_COMPONENT(StayCounter, Behaviour)

 public:
  int collisionStays = 0, triggerStays = 0;
  size_t contacts = 0;
  void OnCollisionStay(const Collision& c) override {
    ++collisionStays;
    contacts += c.contacts.size();
  }
  void OnTriggerStay(Collider*) override { ++triggerStays; }
};
class ExitCounter : public Behaviour {
  VESK_COMPONENT(ExitCounter, Behaviour)

 public:
  int exits = 0;
  void OnCollisionExit(const Collision&) override { ++exits; }
};
VESK_REGISTER(StayCounter)
VESK_REGISTER(ExitCounter)

namespace {

TEST_F(PhysicsTest, OnlyComponentsThatHandleAnEventMakeItsPairTracked) {
  Ground();
  GameObject* drawn = Box("Drawn", Vector3(-2, 0.5f, 0));
  drawn->AddComponent<MeshRenderer>();  // behaviours without physics callbacks hear nothing
  GameObject* exitOnly = Box("ExitOnly", Vector3(0, 0.5f, 0));
  auto* exits = exitOnly->AddComponent<ExitCounter>();
  GameObject* logged = Box("Logged", Vector3(2, 0.5f, 0));
  auto* log = logged->AddComponent<EventLog>();
  Simulate(0.5f);
  EXPECT_EQ(2, PhysicsWorld::Current()->stats().touchingPairs);  // ExitOnly and Logged on the ground
  EXPECT_EQ(1, log->Count("CollisionEnter"));
  EXPECT_GT(log->Count("CollisionStay"), 0);
  // Lifted off the ground, the exit-only listener hears its exit, once.
  exitOnly->transform()->SetPosition(Vector3(0, 5, 0));
  exitOnly->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Step(2);
  EXPECT_EQ(1, exits->exits);
  EXPECT_EQ(1, PhysicsWorld::Current()->stats().touchingPairs);
}

TEST_F(PhysicsTest, SteadyFramesAllocateNothing) {
  Ground();
  for (int i = 0; i < 20; ++i)
    Box("Crate", Vector3(static_cast<float>(i % 5) * 1.5f, 0.5f, static_cast<float>(i / 5) * 1.5f))
        ->AddComponent<MeshRenderer>();
  GameObject* listener = Box("Listener", Vector3(-4, 0.5f, 0));
  auto* stays = listener->AddComponent<StayCounter>();
  GameObject* zone = Make("Zone", Vector3(-8, 1, 0));
  auto* zoneBox = zone->AddComponent<BoxCollider>();
  zoneBox->SetSize(Vector3(3, 3, 3));
  zoneBox->SetIsTrigger(true);
  auto* zoneStays = zone->AddComponent<StayCounter>();
  GameObject* ball = Make("Ball", Vector3(-8, 1, 0));
  ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
  ball->AddComponent<Rigidbody>()->SetUseGravity(false);
  auto* ballBody = ball->GetComponent<Rigidbody>();
  Simulate(2.0f);  // settled; every list has grown to its size

  bool grounded = false;
  const long long before = g_allocations.load();
  for (int frame = 0; frame < 50; ++frame) {
    Step();
    RaycastHit hit;
    grounded = Physics::CheckBox(Vector3(-8, 0, 0), Vector3(0.2f, 0.1f, 0.2f), Quaternion::identity(),
                                 Physics::AllLayers, QueryTriggerInteraction::UseGlobal, ballBody) &&
               Physics::Raycast(Vector3(-8, 1, 0), Vector3::down, hit, 3, Physics::AllLayers,
                                QueryTriggerInteraction::Ignore, ballBody);
  }
  EXPECT_EQ(0, g_allocations.load() - before);
  EXPECT_TRUE(grounded);
  EXPECT_GE(stays->collisionStays, 50);
  EXPECT_GT(stays->contacts, 0u);
  EXPECT_GE(zoneStays->triggerStays, 50);
}

// A kinematic limb resting in the ground and in another limb is left alone while both
// are kinematic; let go, it gets its contact with the ground back at once and rests on it.
TEST_F(PhysicsTest, KinematicBodyLetGoLandsOnTheGroundItRestedIn) {
  Ground();
  GameObject* limb = Box("Limb", Vector3(0, 0.4f, 0));  // 0.1 m into the ground
  auto* body = limb->GetComponent<Rigidbody>();
  body->SetIsKinematic(true);
  GameObject* other = Box("Other limb", Vector3(0.9f, 0.4f, 0));  // overlapping the first
  other->GetComponent<Rigidbody>()->SetIsKinematic(true);
  auto* log = limb->AddComponent<EventLog>();
  Simulate(1.0f);
  EXPECT_EQ(0, log->Count("CollisionEnter"));  // kinematic and static do not report
  EXPECT_NEAR(0.4f, limb->transform()->position().y, 1e-5f);
  body->SetIsKinematic(false);
  Step();
  EXPECT_EQ(2, log->Count("CollisionEnter"));  // the ground and the other limb, in the first step
  Simulate(2.0f);
  EXPECT_NEAR(0.5f, limb->transform()->position().y, 0.03f);  // pushed out, resting on top
}

}  // namespace
}  // namespace vesk::test
