// Scenes that ask too much of the physics: a body of thousands of colliders, a heap of thousands
// of overlapping static boxes. Their cost stays linear, counted rather than timed.
#include "physics_fixture.h"

namespace vesk::test {
namespace {

// A body switched on with its colliders (as a template copy or a scene wakes) is built once,
// however many colliders it gathers: the shapes looked at grow with their number, not its square.
TEST_F(PhysicsTest, ABodyOfManyCollidersIsBuiltInLinearTime) {
  Ground();
  for (int count : {1000, 2000}) {
    LogCapture log;
    GameObject* root = Make("Heap" + std::to_string(count), Vector3(static_cast<float>(count) / 100, 3, 0));
    root->SetActive(false);
    root->AddComponent<Rigidbody>()->SetMass(10);
    for (int i = 0; i < count; ++i) {
      GameObject* part = Make("Part", Vector3(0, 0, 0), root->transform());
      part->transform()->SetLocalPosition(Vector3(0, 0, 0.001f * static_cast<float>(i)));
      part->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    }
    const long long before = world.GetSubsystem<PhysicsWorld>()->stats().shapesVisited;
    root->SetActive(true);
    const long long visited = world.GetSubsystem<PhysicsWorld>()->stats().shapesVisited - before;
    EXPECT_LE(visited, 2LL * count) << count << " colliders";
    EXPECT_GE(visited, count);
    // Past the limit the body is told once, and still falls and rests on what it keeps.
    EXPECT_EQ(count > 1024 ? 1 : 0, log.Count("colliders gather on the body (at most 1024)")) << count;
    Simulate(2.0f);
    EXPECT_NEAR(root->transform()->position().y, 0.25f, 0.05f) << count;
  }
}

// Static colliders cannot move, so they are never paired with each other however many overlap;
// a kinematic or dynamic body among them still pairs with each one it overlaps, and a crate dropped
// on the heap lands on it.
TEST_F(PhysicsTest, OverlappingStaticCollidersAreNeverPaired) {
  for (int i = 0; i < 4000; ++i)
    Make("Rubble", Vector3(0.001f * static_cast<float>(i), 0, 0))->AddComponent<BoxCollider>();
  Step(2);
  auto pairs = [&] { return world.GetSubsystem<PhysicsWorld>()->stats().broadphasePairs; };
  EXPECT_EQ(0, pairs());

  // Reaching into the heap from x = 2 .. 3, z = 0.4 ..: it overlaps the boxes centred at x = 1.5 .. 3.5
  // (and a few more within the broadphase's margins).
  GameObject* lift = Make("Lift", Vector3(2.5f, 0, 0.9f));
  lift->AddComponent<BoxCollider>();
  lift->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Step();
  const int withLift = pairs();
  EXPECT_GE(withLift, 2000);
  EXPECT_LE(withLift, 2500);

  GameObject* crate = Box("Crate", Vector3(0.5f, 3, 0));
  Simulate(2.0f);
  EXPECT_GT(pairs() - withLift, 1000) << "the crate pairs with the boxes it rests on";
  EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.05f) << "the crate rests on the heap";
}

}  // namespace
}  // namespace vesk::test
