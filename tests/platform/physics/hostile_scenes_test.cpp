// Scenes that ask too much of the physics: a body of thousands of colliders. Its cost stays
// linear, counted rather than timed.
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

}  // namespace
}  // namespace vesk::test
