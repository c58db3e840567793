// The questions a character asks the world every frame: "is there ground in this
// box" and "what is the nearest thing below me", past its own capsule and the
// ragdoll limbs hanging beneath it, and layer masks that hold for bodies whose
// collider sits on another layer than the body's object.
#include "physics_fixture.h"

namespace vesk::test {
namespace {

constexpr int kDefault = 0;
constexpr int kTerrain = 8;
constexpr int kWalls = 9;

// A character standing at x = 5 on a ground whose top is at y = 0: a capsule body and,
// beneath it in the hierarchy, a kinematic limb on the same layer.
class CharacterQueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Ground()->SetLayer(kTerrain);
    character = Make("Character", Vector3(5, 0, 0));
    auto* capsule = character->AddComponent<CapsuleCollider>();
    capsule->SetCenter(Vector3(0, 0.9f, 0));
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.25f);
    body = character->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    GameObject* hips = Make("Hips", Vector3(5, 1, 0), character->transform());
    GameObject* leg = Make("Leg", Vector3(5, 0.3f, 0), hips->transform());
    leg->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 0.6f, 0.2f));
    leg->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Step();
  }
  GameObject* character = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(CharacterQueryTest, GroundBoxSeesTheGroundButNeverTheCharacterItself) {
  const int mask = (1 << kDefault) | (1 << kTerrain);
  const Vector3 half(0.2f, 0.1f, 0.2f);
  // Straddling the ground's top face: ground inside the box, own colliders too.
  EXPECT_TRUE(Physics::CheckBox(Vector3(5, 0.05f, 0), half, Quaternion::identity(), mask,
                                QueryTriggerInteraction::UseGlobal, body));
  // Above the ground, inside the leg and the capsule: only the character is there.
  const Vector3 legHeight(5, 0.3f, 0);
  EXPECT_TRUE(Physics::CheckBox(legHeight, half, Quaternion::identity(), mask));
  EXPECT_FALSE(Physics::CheckBox(legHeight, half, Quaternion::identity(), mask,
                                 QueryTriggerInteraction::UseGlobal, body));
  EXPECT_TRUE(Physics::OverlapBox(legHeight, half, Quaternion::identity(), mask,
                                  QueryTriggerInteraction::UseGlobal, body)
                  .empty());
  EXPECT_EQ(2u, Physics::OverlapBox(legHeight, half, Quaternion::identity(), mask).size());
  EXPECT_FALSE(Physics::CheckSphere(legHeight, 0.1f, mask, QueryTriggerInteraction::UseGlobal, body));
  // The ground alone, not under the character: ignoring the character changes nothing.
  EXPECT_TRUE(Physics::CheckSphere(Vector3(-5, 0, 0), 0.2f, mask, QueryTriggerInteraction::UseGlobal, body));
  EXPECT_FALSE(
      Physics::CheckSphere(Vector3(-5, 0.5f, 0), 0.2f, mask, QueryTriggerInteraction::UseGlobal, body));
}

TEST_F(CharacterQueryTest, ProbesFromInsideTheCharacterHitTheNearestThingBeyondIt) {
  const int mask = (1 << kDefault) | (1 << kTerrain);
  const Vector3 chest(5, 1.2f, 0);
  RaycastHit hit;
  // Without ignoring itself, the probe stops in its own leg.
  ASSERT_TRUE(Physics::Raycast(chest, Vector3::down, hit, 5, mask));
  EXPECT_EQ("Leg", hit.gameObject()->name());
  ASSERT_TRUE(Physics::Raycast(chest, Vector3::down, hit, 5, mask, QueryTriggerInteraction::UseGlobal, body));
  EXPECT_EQ("Ground", hit.gameObject()->name());
  EXPECT_NEAR(1.2f, hit.distance, 1e-4f);
  EXPECT_NEAR(0.0f, hit.point.y, 1e-4f);
  ASSERT_TRUE(Physics::SphereCast(chest, 0.1f, Vector3::down, hit, 5, mask,
                                  QueryTriggerInteraction::UseGlobal, body));
  EXPECT_EQ("Ground", hit.gameObject()->name());
  ASSERT_TRUE(
      Physics::Linecast(chest, Vector3(5, -1, 0), hit, mask, QueryTriggerInteraction::UseGlobal, body));
  EXPECT_EQ("Ground", hit.gameObject()->name());
  const auto all =
      Physics::RaycastAll(chest, Vector3::down, 5, mask, QueryTriggerInteraction::UseGlobal, body);
  ASSERT_EQ(1u, all.size());
  EXPECT_EQ("Ground", all[0].gameObject()->name());
  // A probe that reaches only the character finds nothing.
  EXPECT_FALSE(
      Physics::Raycast(chest, Vector3::down, hit, 1.0f, mask, QueryTriggerInteraction::UseGlobal, body));
  EXPECT_EQ(Vector3::zero, hit.point);
}

// Bodies whose one collider sits on a child object of another layer answer for the
// collider's layer; a compound body lets each child answer for its own.
TEST_F(PhysicsTest, MasksHoldForTheColliderLayerNotTheBodyObjectLayer) {
  auto bodyWithChild = [this](const char* name, Vector3 at, int childCount) {
    GameObject* root = Make(name, at);
    root->SetLayer(kDefault);
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (int i = 0; i < childCount; ++i) {
      GameObject* part =
          Make(std::string(name) + " part", at + Vector3(0, static_cast<float>(i), 0), root->transform());
      part->SetLayer(kWalls);
      part->AddComponent<BoxCollider>();
    }
    return root;
  };
  bodyWithChild("Single", Vector3(0, 0, 10), 1);
  bodyWithChild("Compound", Vector3(5, 0, 10), 2);
  Step();
  struct Case {
    Vector3 origin;
    int mask;
    bool hits;
  };
  const Case cases[] = {
      {Vector3(0, 0, 0), 1 << kWalls, true}, {Vector3(0, 0, 0), 1 << kDefault, false},
      {Vector3(5, 1, 0), 1 << kWalls, true}, {Vector3(5, 1, 0), 1 << kDefault, false},
      {Vector3(5, 0, 0), 1 << kWalls, true},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    EXPECT_EQ(c.hits, Physics::Raycast(c.origin, Vector3::forward, hit, 20, c.mask))
        << "from " << c.origin.x << ", " << c.origin.y << " mask " << c.mask;
    EXPECT_EQ(c.hits, Physics::CheckBox(c.origin + Vector3(0, 0, 10), Vector3(0.2f, 0.2f, 0.2f),
                                        Quaternion::identity(), c.mask))
        << "box at " << c.origin.x << ", " << c.origin.y << " mask " << c.mask;
  }
}

}  // namespace
}  // namespace vesk::test
