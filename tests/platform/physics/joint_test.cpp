// Joints between bodies, as a ragdoll uses them: a chain that falls and stays
// together, hinge limits, welds, and limbs switched between kinematic and dynamic.
#include "physics_fixture.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/hinge_joint.h"

namespace vesk::test {
namespace {

class RagdollTest : public PhysicsTest {
 protected:
  /// Hips, thigh and shin stacked along −y, 0.5 m apart, joined at their ends.
  void BuildLeg(Vector3 hipsAt) {
    for (int i = 0; i < 3; ++i) {
      Transform* parent = i == 0 ? nullptr : limbs.back()->transform();
      GameObject* limb = Make("Limb" + std::to_string(i), hipsAt - Vector3(0, 0.5f * i, 0), parent);
      auto* capsule = limb->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.08f);
      capsule->SetHeight(0.4f);
      limb->AddComponent<Rigidbody>()->SetMass(5);
      limbs.push_back(limb);
    }
    auto* hipJoint = limbs[1]->AddComponent<CharacterJoint>();
    hipJoint->SetAnchor(Vector3(0, 0.25f, 0));
    hipJoint->SetAxis(Vector3::up);
    hipJoint->SetSwingAxis(Vector3::right);
    hipJoint->SetConnectedBody(limbs[0]->GetComponent<Rigidbody>());
    knee = limbs[2]->AddComponent<HingeJoint>();
    knee->SetAnchor(Vector3(0, 0.25f, 0));
    knee->SetAxis(Vector3::right);
    knee->SetUseLimits(true);
    knee->SetLimits(JointLimits{-90.0f, 0.0f, 0.0f});
    knee->SetConnectedBody(limbs[1]->GetComponent<Rigidbody>());
  }
  /// Distance between the two ends a joint holds together.
  float Gap(int child) const {
    Vector3 top = limbs[static_cast<size_t>(child)]->transform()->TransformPoint(Vector3(0, 0.25f, 0));
    Vector3 bottom =
        limbs[static_cast<size_t>(child - 1)]->transform()->TransformPoint(Vector3(0, -0.25f, 0));
    return Vector3::Distance(top, bottom);
  }
  std::vector<GameObject*> limbs;
  HingeJoint* knee = nullptr;
};

TEST_F(RagdollTest, JointChainFallsAsOneBodyAndLandsOnTheGround) {
  Ground();
  BuildLeg(Vector3(0, 3, 0));
  // A push on the shin at the start makes the chain fold as it falls.
  limbs[2]->GetComponent<Rigidbody>()->AddForce(Vector3(0, 0, 3), ForceMode::VelocityChange);
  float worstGap = 0;
  for (int i = 0; i < 200; ++i) {
    Step();
    worstGap = std::max({worstGap, Gap(1), Gap(2)});
    for (GameObject* l : limbs) ASSERT_TRUE(l->transform()->position().IsFinite());
  }
  EXPECT_LT(worstGap, 0.05f);
  for (GameObject* l : limbs) {
    EXPECT_LT(l->transform()->position().y, 0.6f);
    EXPECT_GT(l->transform()->position().y, 0.0f);
  }
  // The knee stays within its limits.
  EXPECT_GE(knee->angle(), -95.0f);
  EXPECT_LE(knee->angle(), 5.0f);
  EXPECT_EQ(2, PhysicsWorld::Current()->stats().joints);
}

TEST_F(RagdollTest, KinematicLimbsFollowTheAnimationUntilReleased) {
  Ground();
  BuildLeg(Vector3(0, 1.5f, 0));
  for (GameObject* l : limbs) l->GetComponent<Rigidbody>()->SetIsKinematic(true);
  // The animation moves the hips (and with them the leg) forward.
  for (int i = 1; i <= 25; ++i) {
    limbs[0]->transform()->SetPosition(Vector3(0, 1.5f, 0.04f * i));
    Step();
  }
  EXPECT_NEAR(limbs[2]->transform()->position().z, 1.0f, 1e-4f);
  EXPECT_NEAR(limbs[2]->transform()->position().y, 0.5f, 1e-4f);
  // Released: the limbs fall on with the animated velocity and the joints hold.
  for (GameObject* l : limbs) l->GetComponent<Rigidbody>()->SetIsKinematic(false);
  Step();
  EXPECT_GT(limbs[0]->GetComponent<Rigidbody>()->velocity().z, 1.0f);
  Simulate(3.0f);
  EXPECT_LT(Gap(1), 0.05f);
  EXPECT_LT(Gap(2), 0.05f);
  EXPECT_LT(limbs[0]->transform()->position().y, 0.5f);
  // Back to animated: they hold where they are put.
  for (GameObject* l : limbs) l->GetComponent<Rigidbody>()->SetIsKinematic(true);
  limbs[0]->transform()->SetPosition(Vector3(0, 2, 0));
  Simulate(0.5f);
  EXPECT_NEAR(limbs[0]->transform()->position().y, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, FixedJointWeldsAndHingeToTheWorldSwings) {
  GameObject* a = Box("A", Vector3(0, 5, 0));
  GameObject* b = Box("B", Vector3(1, 5, 0));
  auto* weld = b->AddComponent<FixedJoint>();
  weld->SetConnectedBody(a->GetComponent<Rigidbody>());
  GameObject* door = Box("Door", Vector3(10, 5, 0), Vector3(1, 2, 0.1f));
  auto* hinge = door->AddComponent<HingeJoint>();
  hinge->SetAnchor(Vector3(-0.5f, 0, 0));
  hinge->SetAxis(Vector3::up);
  door->GetComponent<Rigidbody>()->SetUseGravity(false);
  door->GetComponent<Rigidbody>()->AddForceAtPosition(Vector3(0, 0, 5), Vector3(10.5f, 5, 0),
                                                      ForceMode::Impulse);
  Simulate(1.0f);
  EXPECT_NEAR(Vector3::Distance(a->transform()->position(), b->transform()->position()), 1.0f, 0.01f);
  EXPECT_LT(a->transform()->position().y, 1.0f);  // they fell together
  EXPECT_EQ(Quaternion::identity(),
            Quaternion::Inverse(a->transform()->rotation()) * b->transform()->rotation());
  // The door turned about its hinge line, which stayed put.
  Vector3 hingePoint = door->transform()->TransformPoint(Vector3(-0.5f, 0, 0));
  EXPECT_LT(Vector3::Distance(hingePoint, Vector3(9.5f, 5, 0)), 0.02f);
  EXPECT_GT(std::fabs(door->transform()->eulerAngles().y - 180.0f), 10.0f);
  EXPECT_NEAR(door->transform()->position().y, 5.0f, 0.01f);
}

TEST_F(PhysicsTest, BreakableJointIsDestroyedWhenOverloaded) {
  GameObject* anchor = Box("Anchor", Vector3(0, 5, 0));
  anchor->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* hanging = Box("Hanging", Vector3(0, 4, 0), Vector3::one, 10);
  auto* j = hanging->AddComponent<FixedJoint>();
  j->SetConnectedBody(anchor->GetComponent<Rigidbody>());
  j->SetBreakForce(50);  // less than its weight
  LogCapture log;
  Simulate(0.5f);
  EXPECT_EQ(nullptr, hanging->GetComponent<FixedJoint>());
  EXPECT_LT(hanging->transform()->position().y, 3.5f);
  EXPECT_TRUE(log.Contains("Joint broke"));
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

TEST_F(PhysicsTest, JointWithoutABodyReportsOnceAndWaitsForOne) {
  GameObject* anchor = Box("Anchor", Vector3(0, 5, 0));
  anchor->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* lamp = Make("Lamp", Vector3(0, 4, 0));
  auto* hinge = lamp->AddComponent<HingeJoint>();
  hinge->SetConnectedBody(anchor->GetComponent<Rigidbody>());
  LogCapture log;
  Step(3);
  EXPECT_EQ(1, log.Count("HingeJoint on 'Lamp': needs a Rigidbody"));
  lamp->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 0.2f, 0.2f));
  lamp->AddComponent<Rigidbody>();
  Simulate(1.0f);
  EXPECT_NEAR(lamp->transform()->position().y, 4.0f, 0.02f);  // hangs from the anchor
}

}  // namespace
}  // namespace vesk::test
