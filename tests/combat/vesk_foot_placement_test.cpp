// Foot placement on a small humanoid whose one clip holds its pose (and can
// lift a foot): the body lowers toward the lower foot by the Part's pairing of
// grounds and lifts, within its bounds, and leaves a teleported body alone.
#include <string>

#include "combat/vesk_foot_placement.h"
#include "platform/animation/anim_fixture.h"
#include "platform/core/layer_mask.h"
#include "platform/physics/box_collider.h"

namespace vesk::test {
namespace {

class FootPlacementTest : public AnimFixture {
 protected:
  /// The humanoid (ankles 0.08 m up, hips 1 m up) standing at `root`, its left
  /// foot lifted `leftLift` and its right foot `rightLift` by its one clip.
  void MakeCharacter(Vector3 root, float leftLift = 0, float rightLift = 0) {
    character = MakeHumanoid();
    character->transform()->SetPosition(root);
    auto foot = [](float lift) {
      return "{\"position\": [{\"t\": 0, \"p\": [0, " + std::to_string(-0.42f + lift) + ", -0.03]}]}";
    };
    animator = character->AddComponent<Animator>();
    animator->controller = Controller(
        R"({"clips": {"stand": {"bones": {"LeftFoot": )" + foot(leftLift) + R"(, "RightFoot": )" +
        foot(rightLift) + R"(}}}, "layers": [{"states": [{"name": "Stand", "motion": "stand"}]}]})");
    feet = character->AddComponent<VeskFootPlacement>();
    feet->radius = 0.05f;
  }
  /// A static slab whose top is at `top`, spanning x in [x0, x1].
  void Ground(float x0, float x1, float top) {
    GameObject* g = scene().CreateGameObject("Ground");
    g->transform()->SetPosition({(x0 + x1) / 2, top - 0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({x1 - x0, 1, 4});
  }
  float HipsY() { return animator->GetBoneTransform(HumanBodyBones::Hips)->position().y; }

  GameObject* character = nullptr;
  Animator* animator = nullptr;
  VeskFootPlacement* feet = nullptr;
};

TEST_F(FootPlacementTest, OnFlatGroundTheBodyLowersByHalfTheLargerLift) {
  Ground(-5, 5, 0);
  MakeCharacter({0, 0, 0}, 0.2f, 0.05f);
  Step(120);
  // Lifts: 0.2 and 0.05 of animated height, times 0.6.
  EXPECT_NEAR(feet->LeftFootHeightFromGround, 0.12f, 1e-3f);
  EXPECT_NEAR(feet->RightFootHeightFromGround, 0.03f, 1e-3f);
  EXPECT_NEAR(feet->bodyPositionOffset(), -0.06f, 1e-3f);
  EXPECT_NEAR(HipsY(), 1 - 0.06f, 5e-3f);
  EXPECT_NEAR(feet->transitionWeight(), 1, 1e-3f);
}

struct PitCase {
  float depth;
  float offset;
};

class Pits : public FootPlacementTest, public ::testing::WithParamInterface<PitCase> {};

TEST_P(Pits, ALowerLeftFootLowersTheBodyByItsDepthPlusHalfTheOtherLiftAtMostSixtyFiveCentimetres) {
  // The left foot (x = −0.1) stands over ground `depth` lower than the right's.
  Ground(-5, -0.03f, -GetParam().depth);
  Ground(-0.03f, 5, 0);
  MakeCharacter({0, 0, 0}, 0, 0.1f);
  Step(120);
  EXPECT_NEAR(feet->bodyPositionOffset(), GetParam().offset, 2e-3f) << GetParam().depth;
  EXPECT_NEAR(HipsY(), 1 + GetParam().offset, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Depths, Pits,
                         ::testing::Values(PitCase{0.3f, -0.3f - 0.5f * 0.06f}, PitCase{0.8f, -0.65f}));

TEST_F(FootPlacementTest, ABodyThatJumpsAMetreIsNotOverriddenInThatPass) {
  Ground(-50, 50, 0);
  MakeCharacter({0, 0, 0}, 0.2f, 0);
  Step(60);
  ASSERT_LT(HipsY(), 0.99f);
  // A teleport 1.5 m up onto a ledge: the first pass there leaves the body where the animation puts it.
  GameObject* ledge = scene().CreateGameObject("Ledge");
  ledge->transform()->SetPosition({0, 1, 10});
  ledge->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
  character->transform()->SetPosition({0, 1.5f, 10});
  Step();
  EXPECT_NEAR(HipsY(), 2.5f, 1e-4f);
}

TEST_F(FootPlacementTest, FeetFadeOutAndTheBlockLiftsHalfASecondAfterGroundIsFound) {
  Ground(-5, 5, 0);
  // Off the origin: a ground point at (0, 0, 0) would read as no ground at all.
  MakeCharacter({1, 0, 1}, 0.2f, 0);
  Step(60);
  feet->SmoothIKTransition = false;
  Step(60);
  EXPECT_LT(feet->transitionWeight(), 0.1f);
  feet->SmoothIKTransition = true;
  feet->BlockBodyPositioning = true;
  Step(20);  // the fade is back above 0.1 and the root probe finds ground
  EXPECT_TRUE(feet->BlockBodyPositioning);
  EXPECT_TRUE(feet->IsInvoking("DisableBlock"));
  Step(25);
  EXPECT_FALSE(feet->BlockBodyPositioning);
}

TEST_F(FootPlacementTest, AnEmptyGroundMaskBecomesDefault) {
  MakeCharacter({0, 0, 0});
  Step();
  EXPECT_EQ(feet->GroundLayers.value, LayerMask::GetMask({"Default"}));
}

}  // namespace
}  // namespace vesk::test
