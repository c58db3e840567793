// Colliders told to ignore each other keep ignoring each other when one of
// them leaves the world and comes back (a character hidden and shown again).
#include "physics_fixture.h"

namespace vesk::test {
namespace {

class IgnoreCollisionTest : public PhysicsTest {};

TEST_F(IgnoreCollisionTest, APairStaysIgnoredAcrossDeactivationAndReactivation) {
  Physics::SetGravity(Vector3(0, 0, 0));
  // Two boxes placed one inside the other: touching, they would fly apart.
  GameObject* a = Box("A", Vector3(0, 0, 0));
  GameObject* b = Box("B", Vector3(0.3f, 0, 0));
  Physics::IgnoreCollision(a->GetComponent<BoxCollider>(), b->GetComponent<BoxCollider>());
  Step(10);
  EXPECT_EQ(b->transform()->position(), Vector3(0.3f, 0, 0));
  for (GameObject* hidden : {b, a}) {
    hidden->SetActive(false);
    Step();
    hidden->SetActive(true);
    Step(10);
    EXPECT_EQ(a->transform()->position(), Vector3(0, 0, 0)) << hidden->name();
    EXPECT_EQ(b->transform()->position(), Vector3(0.3f, 0, 0)) << hidden->name();
  }
  // Told to collide again, they part.
  Physics::IgnoreCollision(a->GetComponent<BoxCollider>(), b->GetComponent<BoxCollider>(), false);
  Step(10);
  EXPECT_GT(b->transform()->position().x, 0.35f);
}

}  // namespace
}  // namespace vesk::test
