// The ragdoll controller on a small ragdoll built in code: set-up, the knock
// down by key G, lying until the body rests, the get-up facing the body's
// direction with the belly or back clip, the blend back into animation and the
// lock released by the clip.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hazard_fixture.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"

namespace vesk::test {

namespace {

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

class RagdollTest : public HazardFixture {
 protected:
  void SetUp() override {
    BuildRagdollPlayer();
    ragdoll->RagdollWhenPressKeyG = true;
    hips = Bone("Hips");
    head = Bone("Head");
    Step();
  }
  bool AllLimbsKinematic(bool kinematic) const {
    for (const Ref<Rigidbody>& limb : ragdoll->RagdollBones)
      if (!limb || limb->isKinematic() != kinematic) return false;
    return true;
  }
  std::string PlayingOnBaseLayer() const { return animator->GetCurrentAnimatorStateInfo(0).name; }

  // Kept from the start: lying, the hips are no longer under the character.
  Transform* hips = nullptr;
  Transform* head = nullptr;
};

TEST_F(RagdollTest, SetUpCollectsBonesAndLimbsAndStartsAnimated) {
  EXPECT_EQ(ragdoll->player.get(), player);
  EXPECT_EQ(ragdoll->animator.get(), animator);
  EXPECT_EQ(ragdoll->rigidBody.get(), body);
  EXPECT_EQ(ragdoll->Hips.get(), hips);
  EXPECT_EQ(ragdoll->HipsParent.get(), playerObject->transform());
  EXPECT_EQ(ragdoll->Head.get(), head);
  EXPECT_EQ(ragdoll->HipsRigidbody.get(), hips->GetComponent<Rigidbody>());
  EXPECT_EQ(player->advancedRagdollController.get(), ragdoll);

  // Hips, Spine, Chest, UpperChest, Neck, Head and the two thighs; four bodies carry joints.
  ASSERT_EQ(ragdoll->AllBones.size(), 8u);
  EXPECT_EQ(ragdoll->AllBones.front().get(), hips);
  ASSERT_EQ(ragdoll->bones.size(), ragdoll->AllBones.size());
  for (size_t i = 0; i < ragdoll->bones.size(); ++i)
    EXPECT_EQ(ragdoll->bones[i].bone.get(), ragdoll->AllBones[i].get());
  EXPECT_EQ(ragdoll->RagdollBones.size(), 5u);

  EXPECT_EQ(ragdoll->State, RagdollState::Animated);
  EXPECT_FALSE(ragdoll->RagdollEnabled);
  EXPECT_TRUE(AllLimbsKinematic(true));
  EXPECT_TRUE(animator->enabled());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode::ContinuousSpeculative);
}

TEST_F(RagdollTest, AnimatedLimbsDoNotPushTheCharacter) {
  // The kinematic limbs sit inside the character's capsule; the capsule must stand still.
  Simulate(0.5f);
  const Vector3 start = playerObject->transform()->position();
  Simulate(2);
  EXPECT_LT((playerObject->transform()->position() - start).magnitude(), 0.02f);
  EXPECT_LT(body->velocity().magnitude(), 0.05f);
}

TEST_F(RagdollTest, KeyGWithTheSwitchOffDoesNothing) {
  ragdoll->RagdollWhenPressKeyG = false;
  script.SetKey(KeyCode::G, true);
  Simulate(0.5f);
  EXPECT_EQ(ragdoll->State, RagdollState::Animated);
  EXPECT_FALSE(ragdoll->RagdollEnabled);
  EXPECT_FALSE(player->DisableAllMove);
  EXPECT_EQ(hips->parent(), playerObject->transform());
}

// A push before the key tips the body over forward (face down) or backward (on its back).
struct FallCase {
  const char* name;
  float push;  // m/s along the character's forward when the limbs are released
  bool belly;
};

class RagdollFallTest : public RagdollTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(RagdollFallTest, KnockDownLieStillGetUpAndBlendBack) {
  const FallCase c = GetParam();
  Rigidbody* hipsBody = hips->GetComponent<Rigidbody>();
  body->SetVelocity({0, 0, c.push});

  // Held for the whole test: a held key knocks down once, not again after the get-up.
  script.SetKey(KeyCode::G, true);
  Step();
  ASSERT_EQ(ragdoll->State, RagdollState::Ragdolled);
  EXPECT_TRUE(ragdoll->RagdollEnabled);
  EXPECT_TRUE(AllLimbsKinematic(false));
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(player->DisableAllMove);
  EXPECT_EQ(hips->parent(), nullptr);
  // The limbs carry on with the character's momentum and take the ragdoll drag.
  EXPECT_NEAR(hipsBody->velocity().z, c.push, 0.3f);
  EXPECT_FLOAT_EQ(hipsBody->angularDrag(), ragdoll->RagdollDrag);
  // Released limbs moving with the character's speed are not a body at rest.
  EXPECT_FALSE(ragdoll->IsInvoking("SetWaitStablePositionInvoked"));

  // Lying: the character follows the hips and stays upright, facing the body direction.
  float restedAt = -1;
  for (int frame = 0; frame < 60 * 15 && restedAt < 0; ++frame) {
    Step();
    ASSERT_EQ(ragdoll->State, RagdollState::Ragdolled) << "frame " << frame;
    ASSERT_TRUE(Finite(hips->position()));
    EXPECT_LT((playerObject->transform()->position() - hips->position()).magnitude(), 1e-4f);
    EXPECT_GT(Vector3::Dot(playerObject->transform()->up(), Vector3::up), 0.9999f);
    if (ragdoll->IsInvoking("SetWaitStablePositionInvoked")) restedAt = Time::time();
  }
  ASSERT_GE(restedAt, 0) << "the body never came to rest";
  EXPECT_LT(hipsBody->speed(), AdvancedRagdollController::kRestSpeed);
  EXPECT_GT(hips->position().y, 0.0f);
  EXPECT_LT(hips->position().y, 0.4f);
  const Vector3 bodyDirection = ragdoll->BodyDirection();
  EXPECT_GT(Vector3::Dot(playerObject->transform()->forward(), bodyDirection), 0.999f);

  // TimeToGetUp seconds after the body first rested the call comes due; the next frame gets up.
  // Resting, the body keeps one face-down reading and the character one heading.
  const bool bellyAtRest = ragdoll->GetUpFromBelly;
  const float yawAtRest = playerObject->transform()->eulerAngles().y;
  ASSERT_TRUE(StepUntil(
      [&] {
        EXPECT_EQ(ragdoll->GetUpFromBelly, bellyAtRest);
        EXPECT_NEAR(Mathf::DeltaAngle(playerObject->transform()->eulerAngles().y, yawAtRest), 0, 10);
        return ragdoll->State != RagdollState::Ragdolled;
      },
      ragdoll->TimeToGetUp + 1));
  EXPECT_EQ(ragdoll->State, RagdollState::WaitStablePosition);
  EXPECT_NEAR(Time::time() - restedAt, ragdoll->TimeToGetUp, 1.5f * dt);
  Step();
  ASSERT_EQ(ragdoll->State, RagdollState::BlendToAnim);
  EXPECT_EQ(ragdoll->GetUpFromBelly, c.belly);
  EXPECT_EQ(PlayingOnBaseLayer(), c.belly ? "Get Up From Belly" : "Get Up From Back");
  EXPECT_EQ(hips->parent(), playerObject->transform());
  EXPECT_FALSE(ragdoll->RagdollEnabled);
  EXPECT_TRUE(AllLimbsKinematic(true));
  EXPECT_TRUE(animator->enabled());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(player->DisableAllMove);
  // Facing the body direction: toward the feet on the back, toward the head face down.
  Vector3 headToHips = hips->position() - head->position();
  headToHips.y = 0;
  const Vector3 expectedFacing = (c.belly ? -headToHips : headToHips).normalized();
  EXPECT_GT(Vector3::Dot(playerObject->transform()->forward(), expectedFacing), 0.99f);
  // The first blended frame shows the stored ragdoll pose, then it fades at BlendSpeed per second.
  EXPECT_NEAR(ragdoll->BlendAmount, 1 - ragdoll->BlendSpeed * dt, 1e-4f);
  for (const BoneTransformInfo& info : ragdoll->bones) {
    EXPECT_LT((info.bone->localPosition() - info.StoredPosition).magnitude(), 1e-4f) << info.bone->name();
    EXPECT_LT(Quaternion::Angle(info.bone->localRotation(), info.StoredRotation), 0.05f) << info.bone->name();
  }

  const float blendStart = Time::time() - dt;
  ASSERT_TRUE(StepUntil([&] { return ragdoll->State == RagdollState::Animated; }, 2));
  EXPECT_NEAR(Time::time() - blendStart, 1 / ragdoll->BlendSpeed, 1.5f * dt);
  EXPECT_FLOAT_EQ(ragdoll->BlendAmount, 0);
  // Animated again, the clip's "move" releases the lock; the held G does not knock it down again.
  ASSERT_TRUE(StepUntil([&] { return !player->DisableAllMove; }, 1));
  EXPECT_NEAR(Time::time() - blendStart, kGetUpMoveTime, 1.5f * dt);
  Simulate(1);
  EXPECT_EQ(ragdoll->State, RagdollState::Animated);
  EXPECT_FALSE(ragdoll->RagdollEnabled);
}

INSTANTIATE_TEST_SUITE_P(Falls, RagdollFallTest,
                         ::testing::Values(FallCase{"ForwardOntoTheBelly", 2.5f, true},
                                           FallCase{"BackwardOntoTheBack", -2.5f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RagdollTest, KnockedDownStandingStillTheCharacterKeepsItsFacingUntilTheBodyLiesSomeWay) {
  // In the first frames the hips are still under the head: no direction to turn to, however the
  // few millimetres between them point.
  playerObject->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  Step();
  script.SetKey(KeyCode::G, true);
  int upright = 0, lying = 0;
  for (int frame = 0; frame < 60 * 3; ++frame) {
    Step();
    Vector3 headToHips = hips->position() - head->position();
    headToHips.y = 0;
    const float yaw = playerObject->transform()->eulerAngles().y;
    if (headToHips.magnitude() < 0.04f) {
      ++upright;
      EXPECT_NEAR(Mathf::DeltaAngle(yaw, 30), 0, 0.01f) << "frame " << frame;
    } else {
      ++lying;
    }
  }
  ASSERT_EQ(ragdoll->State, RagdollState::Ragdolled);
  EXPECT_GT(upright, 5);
  EXPECT_GT(lying, 60);
  EXPECT_GT(Vector3::Dot(playerObject->transform()->forward(), ragdoll->BodyDirection()), 0.999f);
}

// Lying on its back, the body is rolled over onto its belly: the direction the character would get
// up facing reverses at once, and the character comes round at the lying turn rate, never in a jump.
TEST_F(RagdollTest, ABodyRolledOntoItsBellyBringsTheCharacterRoundGradually) {
  body->SetVelocity({0, 0, -2.5f});
  script.SetKey(KeyCode::G, true);
  Simulate(2);
  ASSERT_EQ(ragdoll->State, RagdollState::Ragdolled);
  ASSERT_FALSE(ragdoll->GetUpFromBelly);
  const Vector3 before = ragdoll->BodyDirection();
  ASSERT_GT(Vector3::Dot(playerObject->transform()->forward(), before), 0.999f);

  // Half a roll about the spine turns the belly to the ground.
  hips->SetRotation(Quaternion::AngleAxis(180, hips->up()) * hips->rotation());
  float yaw = playerObject->transform()->eulerAngles().y, worst = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    const float now = playerObject->transform()->eulerAngles().y;
    worst = std::max(worst, std::fabs(Mathf::DeltaAngle(yaw, now)));
    yaw = now;
  }
  EXPECT_TRUE(ragdoll->GetUpFromBelly);
  EXPECT_LT(Vector3::Dot(ragdoll->BodyDirection(), before), -0.9f);
  EXPECT_LE(worst, AdvancedRagdollController::kLyingTurnRate * dt + 0.5f);
  EXPECT_GT(worst, 1.0f) << "the character turned";
  EXPECT_GT(Vector3::Dot(playerObject->transform()->forward(), ragdoll->BodyDirection()), 0.999f)
      << "a second later it faces the new direction";
}

TEST_F(RagdollTest, AGetUpDueWhileTheBodyMovesWaitsUntilItRestsAgain) {
  script.SetKey(KeyCode::G, true);
  Step();
  script.SetKey(KeyCode::G, false);
  ASSERT_TRUE(StepUntil([&] { return ragdoll->IsInvoking("SetWaitStablePositionInvoked"); }, 15));
  ASSERT_TRUE(StepUntil([&] { return ragdoll->State == RagdollState::WaitStablePosition; },
                        ragdoll->TimeToGetUp + 1));

  // Shoved into a roll just as the get-up comes due.
  Rigidbody* hipsBody = hips->GetComponent<Rigidbody>();
  hipsBody->SetVelocity({1.5f, 0, 0});
  hipsBody->SetAngularVelocity({0, 0, 4});
  const float shovedAt = Time::time();
  Step();
  EXPECT_EQ(ragdoll->State, RagdollState::WaitStablePosition);
  EXPECT_TRUE(ragdoll->RagdollEnabled);
  EXPECT_EQ(hips->parent(), nullptr);
  ASSERT_TRUE(StepUntil(
      [&] {
        if (ragdoll->State == RagdollState::WaitStablePosition) {
          EXPECT_LT((playerObject->transform()->position() - hips->position()).magnitude(), 1e-4f);
        }
        return ragdoll->State == RagdollState::BlendToAnim;
      },
      10));
  // Up only once the hips have lain still for the rest time.
  EXPECT_GE(Time::time() - shovedAt, AdvancedRagdollController::kRestSeconds);
  EXPECT_FALSE(ragdoll->RagdollEnabled);
}

TEST_F(RagdollTest, PressingGAgainDuringTheGetUpKnocksDownAgain) {
  script.SetKey(KeyCode::G, true);
  Step();
  script.SetKey(KeyCode::G, false);
  ragdoll->TimeToGetUp = 0.5f;
  ASSERT_TRUE(StepUntil([&] { return ragdoll->State == RagdollState::BlendToAnim; }, 15));
  script.SetKey(KeyCode::G, true);
  Step();
  EXPECT_EQ(ragdoll->State, RagdollState::Ragdolled);
  EXPECT_TRUE(ragdoll->RagdollEnabled);
  EXPECT_EQ(hips->parent(), nullptr);
}

TEST_F(RagdollTest, SentBackToAnimatedWhileLyingTheHipsRejoinAndTheLockLifts) {
  script.SetKey(KeyCode::G, true);
  Step(10);
  ragdoll->State = RagdollState::Animated;
  Step();
  EXPECT_FALSE(ragdoll->RagdollEnabled);
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(AllLimbsKinematic(true));
  EXPECT_EQ(hips->parent(), playerObject->transform());
  EXPECT_FALSE(player->DisableAllMove);
}

TEST_F(RagdollTest, ACharacterRemovedWhileLyingTakesItsBodyAlong) {
  script.SetKey(KeyCode::G, true);
  Step(5);
  ASSERT_EQ(hips->parent(), nullptr);
  const Ref<Transform> loose = hips;
  Destroy(playerObject);
  Step();
  EXPECT_EQ(loose.get(), nullptr);
}

TEST_F(RagdollTest, DeathWithRagdollWhenDieKnocksDownForGood) {
  player->RagdollWhenDie = true;
  player->Health = 0;
  Step(2);
  EXPECT_TRUE(player->IsDead);
  EXPECT_EQ(ragdoll->State, RagdollState::Ragdolled);
  EXPECT_FLOAT_EQ(ragdoll->TimeToGetUp, 900);
  Simulate(20);
  EXPECT_EQ(ragdoll->State, RagdollState::Ragdolled);
  EXPECT_TRUE(ragdoll->RagdollEnabled);
  EXPECT_TRUE(ragdoll->IsInvoking("SetWaitStablePositionInvoked"));
}

TEST_F(RagdollTest, KilledWhileLyingEndsDownForGood) {
  // Knocked down first (a ragdoll zone or key G): the body rests and a get-up is scheduled.
  script.SetKey(KeyCode::G, true);
  Simulate(3);
  ASSERT_TRUE(ragdoll->IsInvoking("SetWaitStablePositionInvoked"));
  // Then killed while lying: whatever the get-up was doing, the dead body ends down.
  player->RagdollWhenDie = true;
  player->Health = 0;
  const float oldGetUpTime = ragdoll->TimeToGetUp;
  Simulate(oldGetUpTime + 10);
  EXPECT_TRUE(player->IsDead);
  EXPECT_EQ(ragdoll->State, RagdollState::Ragdolled);
}

TEST_F(RagdollTest, SetWaitStablePositionInvokedRunsByName) {
  ASSERT_NE(ragdoll->GetType().FindMethod("SetWaitStablePositionInvoked"), nullptr);
  ragdoll->State = RagdollState::Ragdolled;
  World::CallByName(*ragdoll, "SetWaitStablePositionInvoked");
  EXPECT_EQ(ragdoll->State, RagdollState::WaitStablePosition);
}

// ---- inert and badly set-up controllers ----

TEST_F(GameFixture, RagdollWithoutAnAnimatorStaysInert) {
  Build();
  DestroyImmediate(animator);
  auto* ragdoll = playerObject->AddComponent<AdvancedRagdollController>();
  ragdoll->RagdollWhenPressKeyG = true;
  script.SetKey(KeyCode::G, true);
  Step(3);
  EXPECT_EQ(ragdoll->Hips.get(), nullptr);
  EXPECT_FALSE(ragdoll->RagdollEnabled);
  EXPECT_FALSE(player->DisableAllMove);
}

TEST_F(HazardFixture, HipsWithoutARigidBodyAreReportedOnce) {
  Build();
  auto* added = playerObject->AddComponent<AdvancedRagdollController>();
  LogCapture log;
  Step(3);
  EXPECT_EQ(log.Count("no rigid body on the hips 'Hips'"), 1);
  EXPECT_TRUE(added->RagdollBones.empty());
}

}  // namespace vesk::test
