// Trigger and collision callbacks: on which step they come, how often, to whom,
// and what a disabled, destroyed or deactivated collider leaves behind.
#include "physics_fixture.h"

namespace vesk::test {
namespace {

class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    zone = Make("Zone", Vector3::zero);
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize(Vector3(2, 2, 2));
    box->SetIsTrigger(true);
    zoneLog = zone->AddComponent<EventLog>();
    ball = Make("Ball", Vector3(0, 0, -10));
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    ballLog = ball->AddComponent<EventLog>();
  }
  long long steps() const { return PhysicsWorld::Current()->stats().steps; }

  GameObject* zone = nullptr;
  GameObject* ball = nullptr;
  EventLog* zoneLog = nullptr;
  EventLog* ballLog = nullptr;
};

TEST_F(TriggerTest, EnterStayExitOnTheStepsTheOverlapBeginsAndEnds) {
  Step(3);
  EXPECT_TRUE(zoneLog->entries.empty());
  ball->transform()->SetPosition(Vector3(0, 0, 0.5f));  // teleported inside before step 4
  Step();
  ASSERT_EQ(1u, zoneLog->entries.size());
  EXPECT_EQ("TriggerEnter", zoneLog->entries[0].what);
  EXPECT_EQ("Ball", zoneLog->entries[0].other);
  EXPECT_EQ(4, zoneLog->entries[0].step);
  EXPECT_EQ(4, ballLog->FirstStep("TriggerEnter"));  // both sides hear it
  Step(5);
  EXPECT_EQ(5, zoneLog->Count("TriggerStay"));
  EXPECT_EQ(5, zoneLog->FirstStep("TriggerStay"));
  ball->transform()->SetPosition(Vector3(0, 0, 10));
  Step();
  EXPECT_EQ(1, zoneLog->Count("TriggerExit"));
  EXPECT_EQ(10, zoneLog->FirstStep("TriggerExit"));
  Step(3);
  EXPECT_EQ(1, zoneLog->Count("TriggerEnter"));
  EXPECT_EQ(5, zoneLog->Count("TriggerStay"));
  EXPECT_EQ(0, zoneLog->Count("CollisionEnter"));
}

TEST_F(TriggerTest, MovingBodyPassesThroughATriggerAndReportsIt) {
  ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 5));
  Simulate(4.0f);
  EXPECT_EQ(1, zoneLog->Count("TriggerEnter"));
  EXPECT_EQ(1, zoneLog->Count("TriggerExit"));
  // 2.5 m of overlap (box 2 m + ball 0.5 m) at 0.1 m per step.
  EXPECT_NEAR(zoneLog->Count("TriggerStay"), 24, 1);
  EXPECT_GT(ball->transform()->position().z, 9.0f);  // not stopped by it
}

TEST_F(TriggerTest, DisablingDestroyingOrDeactivatingTheColliderEndsTheOverlap) {
  ball->transform()->SetPosition(Vector3::zero);
  Step();
  ASSERT_EQ(1, zoneLog->Count("TriggerEnter"));
  ball->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(1, zoneLog->Count("TriggerExit"));  // at once
  EXPECT_EQ(1, ballLog->Count("TriggerExit"));
  Step(2);
  EXPECT_EQ(1, zoneLog->Count("TriggerEnter"));
  ball->GetComponent<SphereCollider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(2, zoneLog->Count("TriggerEnter"));
  ball->SetActive(false);
  EXPECT_EQ(2, zoneLog->Count("TriggerExit"));
  EXPECT_EQ(1, ballLog->Count("TriggerExit"));  // an inactive object hears nothing
  ball->SetActive(true);
  Step();
  EXPECT_EQ(3, zoneLog->Count("TriggerEnter"));
  Destroy(ball);
  Step();  // destroyed at the end of the frame: its exit comes then
  EXPECT_EQ(3, zoneLog->Count("TriggerExit"));
  Step(3);
  EXPECT_EQ(3, zoneLog->Count("TriggerEnter"));
}

TEST_F(TriggerTest, SwitchingIsTriggerAtRunTimeTurnsOverlapIntoContact) {
  ball->transform()->SetPosition(Vector3(0, 0, -1.2f));
  ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 1));
  zone->GetComponent<BoxCollider>()->SetIsTrigger(false);
  Simulate(1.0f);
  EXPECT_EQ(0, zoneLog->Count("TriggerEnter"));
  EXPECT_EQ(1, ballLog->Count("CollisionEnter"));
  EXPECT_LT(ball->transform()->position().z, -1.2f);  // stopped or bounced, not inside
}

TEST_F(TriggerTest, TriggersNeedARigidBodyOnOneSide) {
  GameObject* post = Make("Post", Vector3(0, 0, 0.5f));
  post->AddComponent<BoxCollider>();
  auto* postLog = post->AddComponent<EventLog>();
  Step(3);
  EXPECT_EQ(0, postLog->Count("TriggerEnter"));
  EXPECT_EQ(0, zoneLog->Count("TriggerEnter"));
}

TEST_F(PhysicsTest, SustainedContactBeginsOnceThenStaysEveryStep) {
  Ground();
  GameObject* crate = Box("Crate", Vector3(0, 1.0f, 0));
  auto* log = crate->AddComponent<EventLog>();
  Simulate(6.0f);
  EXPECT_EQ(1, log->Count("CollisionEnter"));
  EXPECT_EQ(0, log->Count("CollisionExit"));
  long long first = log->FirstStep("CollisionEnter");
  ASSERT_GT(first, 0);
  // Every step after the first contact is a stay (also while the crate sleeps).
  EXPECT_EQ(300 - first, log->Count("CollisionStay"));
  const Collision& c = log->lastCollision;
  EXPECT_EQ("Ground", c.gameObject()->name());
  EXPECT_EQ(nullptr, c.rigidbody);
  ASSERT_GT(c.contactCount(), 0);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the ground toward the crate
  EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_LT(c.relativeVelocity.y, -1.0f);  // it was falling onto the ground
}

TEST_F(PhysicsTest, ABoxSlidingAlongTheGroundForSixSecondsBeginsTouchingOnce) {
  // Kept awake and moving: a resting contact flickers around zero distance,
  // and only the hysteresis keeps the slide one contact.
  Ground();
  GameObject* crate = Box("Crate", Vector3(0, 0.5f, 0));
  auto* rb = crate->GetComponent<Rigidbody>();
  auto* log = crate->AddComponent<EventLog>();
  for (int i = 0; i < 300; ++i) {
    rb->SetVelocity(Vector3(1.5f, rb->velocity().y, 0));
    Step();
  }
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_GT(crate->transform()->position().x, 8.0f);
  EXPECT_EQ(1, log->Count("CollisionEnter"));
  EXPECT_EQ(0, log->Count("CollisionExit"));
}

TEST_F(PhysicsTest, CollisionReachesTheRigidBodyObjectOfACompoundChild) {
  Ground();
  GameObject* car = Make("Car", Vector3(0, 2, 0));
  auto* carLog = car->AddComponent<EventLog>();
  GameObject* bumper = Make("Bumper", Vector3(0, 2, 0), car->transform());
  bumper->AddComponent<BoxCollider>()->SetSize(Vector3(2, 1, 4));
  auto* bumperLog = bumper->AddComponent<EventLog>();
  car->AddComponent<Rigidbody>();
  GameObject* area = Make("Area", Vector3(0, 2, 0), car->transform());
  auto* areaBox = area->AddComponent<BoxCollider>();
  areaBox->SetSize(Vector3(4, 2, 6));
  areaBox->SetIsTrigger(true);
  Simulate(2.0f);
  EXPECT_EQ(1, bumperLog->Count("CollisionEnter"));
  EXPECT_EQ(1, carLog->Count("CollisionEnter"));
  EXPECT_EQ(bumper->GetComponent<BoxCollider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
  EXPECT_EQ(areaBox->attachedRigidbody(), car->GetComponent<Rigidbody>());
  // The car's own trigger rides with it and never reports the car's own collider (it does
  // report the ground it touches).
  EXPECT_EQ(1, carLog->Count("TriggerEnter"));
  for (const auto& e : carLog->entries) EXPECT_NE("Bumper", e.other);
  EXPECT_NEAR(area->transform()->position().y, car->transform()->position().y, 1e-4f);
}

TEST_F(PhysicsTest, LayerCollisionMatrixDecidesWhatTouches) {
  const int ghostLayer = 10;
  ProjectSettings::Get().SetLayersCollide(ghostLayer, 0, false);
  Ground();
  GameObject* ghost = Box("Ghost", Vector3(0, 1, 0));
  ghost->SetLayer(ghostLayer);
  GameObject* solid = Box("Solid", Vector3(3, 1, 0));
  Simulate(1.0f);
  EXPECT_LT(ghost->transform()->position().y, -1.0f);  // fell through the ground
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.02f);
  // Changing the layer at run time takes effect.
  solid->SetLayer(ghostLayer);
  Simulate(0.5f);
  EXPECT_LT(solid->transform()->position().y, 0.0f);
  Physics::IgnoreLayerCollision(ghostLayer, 0, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(ghostLayer, 0));
}

// A callback that destroys what it touched at once must not break the delivery of others.
class Eraser : public Behaviour {
  VESK_COMPONENT(Eraser, Behaviour)
 public:
  int seen = 0;
  void OnTriggerEnter(Collider* other) override {
    ++seen;
    DestroyImmediate(other->gameObject());
  }
};
VESK_REGISTER(Eraser)

TEST_F(PhysicsTest, CallbacksMayDestroyWhatTheyTouch) {
  GameObject* zone = Make("Zone", Vector3::zero);
  zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
  auto* eraser = zone->AddComponent<Eraser>();
  for (int i = 0; i < 3; ++i) {
    GameObject* b = Box("Victim" + std::to_string(i), Vector3(0.1f * i, 0, 0), Vector3(0.2f, 0.2f, 0.2f));
    b->GetComponent<Rigidbody>()->SetUseGravity(false);
    b->AddComponent<EventLog>();
  }
  Step(2);
  EXPECT_EQ(3, eraser->seen);
  EXPECT_EQ(0, PhysicsWorld::Current()->stats().touchingPairs);
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

TEST_F(TriggerTest, UnloadingTheSceneEndsContactsQuietly) {
  ball->transform()->SetPosition(Vector3::zero);
  Step();
  ASSERT_EQ(1, zoneLog->Count("TriggerEnter"));
  world.NewScene("Next");
  EXPECT_EQ(0, PhysicsWorld::Current()->stats().colliders);
  EXPECT_EQ(0, PhysicsWorld::Current()->stats().touchingPairs);
  GameObject* crate = Box("Crate", Vector3(0, 1, 0));
  Ground();
  auto* log = crate->AddComponent<EventLog>();
  Simulate(1.0f);
  EXPECT_EQ(1, log->Count("CollisionEnter"));
}

}  // namespace
}  // namespace vesk::test
