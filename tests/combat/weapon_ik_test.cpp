// The arms holding the gun and the limbs on a vehicle's controls: the weapon
// pivot following the chest and the view, the hand targets on the grips, the
// arm weight's fade, the goals the IK pass sets, and the foot placement's
// modes.
#include <ostream>
#include <string>

#include "combat/combat_fixture.h"
#include "combat/vesk_foot_placement.h"
#include "support/math_expect.h"
#include "vehicles/vehicle.h"

namespace vesk::test {
namespace {

using Goal = AvatarIKGoal;

class ArmIKTest : public CombatFixture {};

TEST_F(ArmIKTest, ArmWeightPassesSevenTenthsEightFramesAfterASwitchAndFourteenFromNothing) {
  AddWeapon("Rifle", WeaponFireMode::Auto);
  Step();
  // The rig and the character settle unarmed first, so the count of frames starts at the switch.
  Simulate(1);
  Hold("Next");
  Step();  // the switch sets 0.4, then the frame's IK step climbs once
  Hold("Next", false);
  // The gap to 1 shrinks by 5/60 a frame. From 0.4, seven climbs give 1 - 0.6 × (11/12)^7 = 0.674
  // and the eighth gives 0.701.
  Step(6);
  EXPECT_LT(player->WeightIK, 0.7f);
  Step();
  EXPECT_GT(player->WeightIK, 0.7f);

  // From nothing the same climb gives 0.677 after 13 frames and 0.704 after 14.
  player->WeightIK = 0;
  Step(13);
  EXPECT_LT(player->WeightIK, 0.7f);
  Step();
  EXPECT_GT(player->WeightIK, 0.7f);

  // This event turns the arm IK off. The weight then fades by 3 per second of what is left, which
  // is a twentieth in one frame, slower than it climbs.
  World::CallByName(*player, "noik");
  const float w = player->WeightIK;
  Step();
  EXPECT_NEAR(player->WeightIK, w - w * 3.0f * dt, 1e-6f);
}

TEST_F(ArmIKTest, HandsHoldTheGripsWithTheArmWeightAndTheGunPointsWhereTheViewDoes) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto, 1);
  StartArmed();
  rig->rotxtarget = 20;  // look down a little: the pivot must pitch with the view
  // The rig eases towards its target pitch, so it gets a second to arrive before the pivot is
  // compared with the view.
  Simulate(1);
  Transform* pivot = weaponPivot->transform();
  // The pivot takes its place from the spine and its direction from the camera, so the two are
  // checked against different transforms.
  ExpectNear(pivot->position(), player->HumanoidSpine->position(), 1e-4f);
  ExpectNear(pivot->forward(), camera->transform()->forward(), 1e-3f);

  Transform* grip = positions->WeaponPositionTransform[1];
  // The left hand's target comes from the weapon itself, the right hand's from the pivot the
  // weapon is held at.
  Transform* left = rifle->IK_Position_LeftHand;
  ExpectNear(player->IKPositionRightHand->position(), grip->position(), 1e-4f);
  ExpectSameTurn(player->IKPositionRightHand->rotation(), grip->rotation(), 1e-4f);
  ExpectNear(player->IKPositionLeftHand->position(), left->position(), 1e-4f);

  const float weight = player->WeightIK;
  ASSERT_GT(weight, 0.9f);
  // Position and rotation use the arm weight unchanged, so the goals have to follow it exactly and
  // not just come close to 1.
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(Goal::RightHand), weight);
  EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(Goal::RightHand), weight);
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(Goal::LeftHand), weight);
  ExpectNear(animator->GetIKPosition(Goal::RightHand), player->IKPositionRightHand->position(), 1e-4f);
  ExpectNear(animator->GetIKPosition(Goal::LeftHand), player->IKPositionLeftHand->position(), 1e-4f);
  // Holding a gun sets goals for the hands and leaves the foot alone.
  EXPECT_EQ(animator->GetIKPositionWeight(Goal::RightFoot), 0.0f);
}

TEST_F(ArmIKTest, WeaponWithoutALeftHandGripIsHeldWithTheRightHandOnly) {
  Weapon* pistol = AddWeapon("Pistol", WeaponFireMode::SemiAuto, 0);
  // Cleared before the weapon is first drawn, so no earlier frame has set a goal for the left
  // hand.
  pistol->IK_Position_LeftHand.Reset();
  StartArmed();
  EXPECT_GT(animator->GetIKPositionWeight(Goal::RightHand), 0.9f);
  EXPECT_EQ(animator->GetIKPositionWeight(Goal::LeftHand), 0.0f);
}

TEST_F(ArmIKTest, WhileRollingThePivotIsLeftAloneAndNoArmIKIsSetButTheWeightMoves) {
  AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  World::CallByName(*player, "roll");
  Step();
  // The roll carries the pivot along with the body; on the body it stays put.
  Transform* pivot = weaponPivot->transform();
  // The pose is taken in local space: in world space the rolling body would move the pivot even
  // when nothing else touches it.
  const Vector3 position = pivot->localPosition();
  const Quaternion rotation = pivot->localRotation();
  const float w = player->WeightIK;
  Step();
  ExpectNear(pivot->localPosition(), position, 1e-5f);
  ExpectSameTurn(pivot->localRotation(), rotation, 1e-5f);
  EXPECT_EQ(animator->GetIKPositionWeight(Goal::RightHand), 0.0f);
  EXPECT_LT(player->WeightIK, w);  // the roll turned the arm IK off: the weight fades
}

TEST_F(ArmIKTest, LockedOrDeadCharacterSetsNoGoals) {
  AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  // Shows the goal was in force before the lock; otherwise the zero below could simply be the
  // starting value.
  ASSERT_GT(animator->GetIKPositionWeight(Goal::RightHand), 0.5f);
  player->DisableLocomotion();
  Step();
  EXPECT_EQ(animator->GetIKPositionWeight(Goal::RightHand), 0.0f);
  // The weight goes to 0 at once. The usual fade would have left about 95 percent after one frame.
  EXPECT_EQ(player->WeightIK, 0.0f);
}

// ---- driving ----

class DrivingIKTest : public CombatFixture {
 protected:
  /// A vehicle turned and off the origin, with its four limb targets each turned its own way.
  Vehicle* SeatInVehicle(bool allTargets = true) {
    GameObject* go = scene().CreateGameObject("Car");
    // A car at the origin with no turn would hide a mix-up of local and world space, since both
    // would give the same numbers.
    go->transform()->SetPositionAndRotation({-6, 0.4f, 9}, Quaternion::Euler(0, 140, 3));
    auto* v = go->AddComponent<Vehicle>();
    // The targets are children of the car, so their world pose includes its turn and tilt; the
    // lambda returns the transform that the vehicle refers to.
    auto target = [&](const char* name, Vector3 local, Vector3 euler) {
      GameObject* t = scene().CreateGameObject(name, go->transform());
      t->transform()->SetLocalPosition(local);
      t->transform()->SetLocalEulerAngles(euler);
      return t->transform();
    };
    v->RightHandPositionIK = target("Right Hand", {0.2f, 1.0f, 0.5f}, {10, 0, 80});
    v->LeftHandPositionIK = target("Left Hand", {-0.2f, 1.0f, 0.5f}, {10, 0, -80});
    v->RightFootPositionIK = target("Right Foot", {0.15f, 0.2f, 0.9f}, {-30, 5, 0});
    // Left unset on request, for the test of a vehicle that lacks one of its targets.
    if (allTargets) v->LeftFootPositionIK = target("Left Foot", {-0.15f, 0.2f, 0.9f}, {-30, -5, 0});
    v->IsOn = true;
    // The state is written directly, skipping the way a player gets in. The character needs both
    // the vehicle and the driving flag to find the limb targets.
    player->VehicleInArea = v;
    player->IsDriving = true;
    return v;
  }
};

TEST_F(DrivingIKTest, HandsAndFeetStayOnTheVehiclesTargetsWithFullWeightWhateverTheArmWeight) {
  AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();  // a weapon still in the hand must not pull the hands off the wheel
  Vehicle* v = SeatInVehicle();
  // Values from nothing to full show that driving does not scale its goals by the arm weight.
  for (float armWeight : {0.0f, 0.3f, 1.0f}) {
    // Set again before every frame, as the character changes the weight by itself.
    player->WeightIK = armWeight;
    Step();
    for (auto [goal, target] : {std::pair{Goal::RightHand, v->RightHandPositionIK.get()},
                                std::pair{Goal::LeftHand, v->LeftHandPositionIK.get()},
                                std::pair{Goal::RightFoot, v->RightFootPositionIK.get()},
                                std::pair{Goal::LeftFoot, v->LeftFootPositionIK.get()}}) {
      EXPECT_EQ(animator->GetIKPositionWeight(goal), 1.0f) << target->gameObject()->name();
      EXPECT_EQ(animator->GetIKRotationWeight(goal), 1.0f) << target->gameObject()->name();
      // Compared with the target's world pose, which proves the goal went through the car's
      // transform.
      ExpectNear(animator->GetIKPosition(goal), target->position(), 1e-4f);
      ExpectSameTurn(animator->GetIKRotation(goal), target->rotation(), 1e-4f);
    }
  }
}

TEST_F(DrivingIKTest, AMissingTargetLeavesThatLimbToItsAnimation) {
  Step();
  SeatInVehicle(false);
  Step();
  // A weight of 0 leaves the left foot to the animation, while the right foot still gets its full
  // goal: one missing target does not switch off the others.
  EXPECT_EQ(animator->GetIKPositionWeight(Goal::LeftFoot), 0.0f);
  EXPECT_EQ(animator->GetIKPositionWeight(Goal::RightFoot), 1.0f);
}

// ---- foot placement modes ----

class FootModesTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    // The base set-up has to come first, because it makes the player object. The component is
    // added before the first frame so that the character can find it when it starts.
    feet = playerObject->AddComponent<VeskFootPlacement>();
    Step();
    // Half a second on the ground lets the modes settle before a test reads them.
    Simulate(0.5f);
  }
  VeskFootPlacement* feet = nullptr;
};

TEST_F(FootModesTest, StartUpFindsItAndOnTheGroundTheFeetAreOnAndTheBodyLowersUnlessCrouched) {
  EXPECT_EQ(player->FootPlacerIK.get(), feet);
  EXPECT_TRUE(feet->SmoothIKTransition);
  EXPECT_TRUE(feet->EnableDynamicBodyPlacing);
  Tap("Crouch");
  ASSERT_TRUE(player->IsCrouched);
  EXPECT_TRUE(feet->SmoothIKTransition);
  // Crouching stops the lowering of the body only; the feet stay on, as the line above checks.
  EXPECT_FALSE(feet->EnableDynamicBodyPlacing);
}

TEST_F(FootModesTest, AirborneFadesTheFeetAndBlocksTheBody) {
  // High enough that the next frame still finds the character in the air.
  Place(kStand + Vector3(0, 6, 0));
  Step();
  ASSERT_FALSE(player->IsGrounded);
  EXPECT_FALSE(feet->SmoothIKTransition);
  EXPECT_TRUE(feet->BlockBodyPositioning);
  EXPECT_FALSE(feet->EnableDynamicBodyPlacing);
  // Landing, the character leaves the block on; the foot placement clears it
  // itself once it has found ground for a while.
  int frames = 0;
  while (!player->IsGrounded && frames++ < 300) Step();
  // The loop gives up after 300 frames, five seconds at the usual rate, so a character that does
  // not land fails here instead of hanging the test.
  ASSERT_TRUE(player->IsGrounded);
  EXPECT_TRUE(feet->SmoothIKTransition);
  EXPECT_TRUE(feet->BlockBodyPositioning);
  Simulate(1);
  EXPECT_FALSE(feet->BlockBodyPositioning);
}

TEST_F(FootModesTest, RollingKeepsTheFeetAsTheyWere) {
  ASSERT_TRUE(feet->SmoothIKTransition);
  World::CallByName(*player, "roll");
  Step();
  // Unlike being airborne, a roll leaves the feet's mode as it was, though it blocks the body in
  // the same way.
  EXPECT_TRUE(feet->SmoothIKTransition);
  EXPECT_TRUE(feet->BlockBodyPositioning);
  EXPECT_FALSE(feet->EnableDynamicBodyPlacing);
}

}  // namespace
}  // namespace vesk::test
