// Physics components read from a scene file behave as the file says.
#include "platform/io/scene_file.h"
#include "physics_fixture.h"

namespace vesk::test {
namespace {

TEST_F(PhysicsTest, SceneFileBodiesCollidersAndTriggersRunAsWritten) {
  LogCapture log;
  std::string error;
  ASSERT_TRUE(SceneFile::LoadIntoWorld(
      world, std::string(VESK_SOURCE_DIR) + "/tests/platform/physics/data/crate_on_ramp.json", "CrateOnRamp",
      error))
      << error;
  // The broken collider is reported with its object and left out; the rest runs.
  EXPECT_EQ(1, log.Count("SphereCollider on 'BadBall'"));
  GameObject* crate = GameObject::Find("Crate");
  ASSERT_NE(nullptr, crate);
  auto* rb = crate->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(20.0f, rb->mass());
  EXPECT_EQ(RigidbodyConstraints::FreezeRotation, rb->constraints());
  EXPECT_EQ(CollisionDetectionMode::ContinuousSpeculative, rb->collisionDetectionMode());
  Simulate(2.0f);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(crate->transform()->eulerAngles().y, 30.0f, 0.01f);  // rotation frozen
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(10, 5, 10), Vector3::down, hit, 10, LayerMask::GetMask({"Terrain"})));
  EXPECT_EQ("Ground", hit.gameObject()->name());
  EXPECT_FALSE(Physics::Raycast(Vector3(10, 5, 10), Vector3::down, hit, 10, LayerMask::GetMask({"Walls"})));
  EXPECT_EQ(1u, Physics::OverlapSphere(Vector3(1.5f, 0.5f, 0), 0.1f, Physics::AllLayers,
                                       QueryTriggerInteraction::Collide)
                    .size());
}

}  // namespace
}  // namespace vesk::test
