// The humanoid bone map and the IK pass: limb goals, look-at and body position.
#include <cmath>

#include "anim_fixture.h"
#include "platform/animation/ik_solver.h"
#include "support/world_fixture.h"

namespace vesk::test {
namespace {

// One pose clip so the animator runs (and resets the pose) every frame.
const char* kStand =
    R"({"clips": {"stand": {"bones": {"Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]}}}},
  "layers": [{"states": [{"name": "Stand", "motion": "stand"}]},
             {"name": "Upper", "weight": 1, "states": [{"name": "Empty"}]}]})";

class HumanoidTest : public AnimFixture {};

// The null checks cover two different cases: UpperChest is a real slot for which this rig has no
// bone, while LastBone is the end marker of the enum and no bone at all. Both must answer null
// rather than fail, and the missing UpperChest must not stop the rig from counting as human.
TEST_F(HumanoidTest, BonesAreFoundByNameAndOptionalOnesMayBeMissing) {
  GameObject* go = MakeHumanoid();
  Animator* a = go->AddComponent<Animator>();
  EXPECT_TRUE(a->isHuman());
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftLowerArm)->name(), "LeftLowerArm");
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Chest)->name(), "Chest");
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::UpperChest), nullptr);
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LastBone), nullptr);
  EXPECT_NEAR(a->humanScale(), 1.0f, 1e-5f);
}

TEST_F(HumanoidTest, ExplicitMapWinsAndRigPrefixesAreUnderstood) {
  // The rig is built by hand with mixed naming: prefixed names, numbered spine bones and a name
  // with spaces, so that each lookup below exercises another way of matching.
  GameObject* root = scene().CreateGameObject("Rig");
  Transform* hips = Bone("mixamorig:Hips", root->transform(), {0, 1, 0});
  Transform* spine = Bone("mixamorig:Spine", hips, {0, 0.1f, 0});
  // By its name this bone is the candidate for Chest, which makes it the loser once the explicit
  // entry below points Chest at Torso. Spine2 must still become UpperChest although Chest was
  // taken from elsewhere.
  Transform* chest = Bone("mixamorig:Spine1", spine, {0, 0.1f, 0});
  Transform* upper = Bone("mixamorig:Spine2", chest, {0, 0.1f, 0});
  Transform* thigh = Bone("Left Up Leg", hips, {-0.1f, 0, 0});
  Transform* odd = Bone("Torso", hips, {0, 0.2f, 0});
  Animator* a = root->AddComponent<Animator>();
  // Paths start below the animator's own object, so "Rig" is not part of them. The second entry
  // leads nowhere on purpose, to provoke the warning counted at the end.
  a->humanBones = {HumanBone{HumanBodyBones::Chest, "mixamorig:Hips/Torso"},
                   HumanBone{HumanBodyBones::Head, "Nowhere/Head"}};
  // The capture has to be open before Rebind, because the bad path is reported while the map is
  // being built. Rebind is needed since the entries were assigned after the component had been
  // added.
  LogCapture log;
  a->Rebind();
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Hips), hips);
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Spine), spine);
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Chest), odd) << "the explicit entry beats the name";
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::UpperChest), upper);
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftUpperLeg), thigh);
  EXPECT_FALSE(a->isHuman()) << "no arms, no head";
  EXPECT_EQ(log.Count("no transform at path \"Nowhere/Head\" for Head"), 1);
}

// Guards against a copy that still holds bone pointers into the original: the two animators play
// different states, and each spine must show only its own.
TEST_F(HumanoidTest, CopiedCharacterAnimatesItsOwnBones) {
  GameObject* original = MakeHumanoid();
  Animator* a = original->AddComponent<Animator>();
  a->controller = Controller(R"({"clips": {
      "still": {"bones": {"Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]}}},
      "turn": {"bones": {"Spine": {"rotation": [{"t": 0, "euler": [0, 30, 0]}]}}}},
    "layers": [{"states": [{"name": "Still", "motion": "still"}, {"name": "Turn", "motion": "turn"}]}]})");
  GameObject* copy = Instantiate(original, Vector3(3, 0, 0), Quaternion::identity());
  Animator* b = copy->GetComponent<Animator>();
  ASSERT_TRUE(b);
  // The controller is shared between the two animators, so the state being played has to be kept
  // per animator. Otherwise the Play call on the copy would turn the original as well.
  EXPECT_EQ(b->controller, a->controller);
  EXPECT_TRUE(b->GetBoneTransform(HumanBodyBones::Spine)->IsChildOf(copy->transform()));
  // Only the copy is sent to Turn. The original stays in Still, the first state of the layer, so
  // after one frame its spine is at 0 degrees and the copy's at 30.
  b->Play("Turn");
  Step();
  EXPECT_NEAR(
      AngleBetween(a->GetBoneTransform(HumanBodyBones::Spine)->localRotation(), Quaternion::identity()), 0,
      1e-3f);
  EXPECT_NEAR(
      AngleBetween(b->GetBoneTransform(HumanBodyBones::Spine)->localRotation(), Quaternion::Euler(0, 30, 0)),
      0, 0.01f);
}

class TwoBoneIK : public WorldFixture {};

// Runs the solver directly on three bare transforms, without an animator. Whatever the target, the
// joints must stay finite, the bones keep their length and the middle joint stays at x = 0; where
// the end lands is checked only for targets that fix it.
TEST_F(TwoBoneIK, ReachesAReachableTargetInTheBendPlaneAndStretchesTowardAnUnreachableOne) {
  // The root is never moved from the origin, so the magnitude of a joint's world position is also
  // its distance from the root.
  Scene& s = world.NewScene("IK");
  // Upper 0.5 m and lower 0.5 m, bent in the y-z plane (bend normal along x).
  GameObject* root = s.CreateGameObject("Upper");
  GameObject* mid = s.CreateGameObject("Mid", root->transform());
  GameObject* end = s.CreateGameObject("End", mid->transform());
  struct Case {
    Vector3 target;
    bool reachable;
  };
  // With both bones about 0.5025 long the reach is about 1.005. The first three targets lie at
  // about 0.67, 0.22 and 0.71, and the fourth at about 3.16. The last one sits on the root itself,
  // where no direction to the target exists, so it passes through neither branch below and only
  // has to give finite, undistorted bones.
  for (const Case& c : {Case{{0, -0.6f, 0.3f}, true}, Case{{0, -0.2f, 0.1f}, true},
                        Case{{0, 0.5f, 0.5f}, true}, Case{{0, -3, 1}, false}, Case{{0, 0, 0}, false}}) {
    // The solver leaves its result in the rotations, so each case starts again from the same pose.
    // The middle joint sits 0.05 forward of the straight line from root to end, which gives the
    // limb a bend to work from.
    root->transform()->SetLocalRotation(Quaternion::identity());
    mid->transform()->SetLocalPosition({0, -0.5f, 0.05f});
    mid->transform()->SetLocalRotation(Quaternion::identity());
    end->transform()->SetLocalPosition({0, -0.5f, -0.05f});
    const float lab = mid->transform()->position().magnitude();
    const float lbc = (end->transform()->position() - mid->transform()->position()).magnitude();
    // The forward vector lies in the y-z plane, on the side to which the middle joint is already
    // bent, so a correct solution has no reason to leave x = 0.
    SolveTwoBoneIK(*root->transform(), *mid->transform(), *end->transform(), c.target, Vector3::forward);
    const Vector3 m = mid->transform()->position();
    const Vector3 e = end->transform()->position();
    ASSERT_TRUE(m.IsFinite() && e.IsFinite()) << c.target;
    EXPECT_NEAR(m.magnitude(), lab, 1e-4f) << "bones keep their length";
    EXPECT_NEAR((e - m).magnitude(), lbc, 1e-4f);
    EXPECT_NEAR(m.x, 0, 1e-4f) << "the elbow stays in the bend plane";
    if (c.reachable) {
      EXPECT_NEAR((e - c.target).magnitude(), 0, 1e-3f) << c.target;
    } else if (c.target.magnitude() > lab + lbc) {
      EXPECT_NEAR(Vector3::Angle(e, c.target), 0, 0.1f) << "stretched straight at it";
      EXPECT_NEAR(e.magnitude(), lab + lbc, 1e-3f);
    }
  }
}

class IKPassTest : public AnimFixture {};

// Three frames run here: one to record the rest pose, one with the goal at full weight and one
// with the weight back at 0.
TEST_F(IKPassTest, HandGoalIsReachedAtFullWeightAndZeroWeightLeavesThePose) {
  Animator* a = MakeAnimated(kStand);
  Transform* hand = a->GetBoneTransform(HumanBodyBones::RightHand);
  Transform* elbow = a->GetBoneTransform(HumanBodyBones::RightLowerArm);
  // This frame runs before the callback is installed, so the positions read next are purely
  // animated.
  Step();
  const Vector3 restHand = hand->position();
  const Quaternion restElbow = elbow->rotation();

  const Vector3 goal(0.3f, 1.2f, 0.35f);
  // The callback captures this variable by reference, so assigning it later changes what the next
  // frame's pass uses.
  float weight = 1;
  Vector3 animated;
  probe->onIK = [&](int layer) {
    // The pass runs once for each layer; acting on the base layer alone sets the goal once a
    // frame.
    if (layer != 0) return;
    // Read before the goal is overwritten below, since afterwards it would no longer show the
    // animated hand.
    animated = a->GetIKPosition(AvatarIKGoal::RightHand);
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, weight);
    a->SetIKPosition(AvatarIKGoal::RightHand, goal);
    a->SetIKRotation(AvatarIKGoal::RightHand, Quaternion::Euler(0, 0, 90));
  };
  Step();
  // Two frames have run by now, each calling the pass for layer 0 and then layer 1. The first
  // frame is counted too, although no callback was set then.
  EXPECT_EQ(probe->ikLayers, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_TRUE(animated == restHand) << "the goal starts at the animated hand";
  EXPECT_NEAR((hand->position() - goal).magnitude(), 0, 1e-3f);
  EXPECT_NEAR(AngleBetween(hand->rotation(), Quaternion::Euler(0, 0, 90)), 0, 0.05f);

  // The goal is still written every frame, only its weight is gone. The clip has to reset the pose
  // first, or the arm would stay where the last solve left it.
  weight = 0;
  Step();
  EXPECT_TRUE(hand->position() == restHand);
  EXPECT_NEAR(AngleBetween(elbow->rotation(), restElbow), 0, 1e-3f);
}

// The goal is metres beyond the leg's reach, the range in which a solver that takes the arc cosine
// of an unclamped ratio yields NaN. Three frames are run so that a bad result feeding into the
// next frame would show.
TEST_F(IKPassTest, UnreachableFootGoalStretchesTheLegWithoutNaN) {
  Animator* a = MakeAnimated(kStand);
  Transform* foot = a->GetBoneTransform(HumanBodyBones::LeftFoot);
  Transform* thigh = a->GetBoneTransform(HumanBodyBones::LeftUpperLeg);
  const Vector3 far(-0.1f, -5.0f, 2.0f);
  probe->onIK = [&](int layer) {
    if (layer != 0) return;
    a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
    a->SetIKPosition(AvatarIKGoal::LeftFoot, far);
  };
  Step(3);
  ASSERT_TRUE(foot->position().IsFinite());
  EXPECT_NEAR(Vector3::Angle(foot->position() - thigh->position(), far - thigh->position()), 0, 0.2f);
  // Direction alone would also pass with a bent knee, so the distance from thigh to foot is
  // checked as well.
  EXPECT_GT((foot->position() - thigh->position()).magnitude(), 0.86f);
}

TEST_F(IKPassTest, LookAtTurnsTheHeadFullyAtWeightOneAndNotAtAllAtZero) {
  Animator* a = MakeAnimated(kStand);
  Transform* head = a->GetBoneTransform(HumanBodyBones::Head);
  Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
  Step();
  const Quaternion restHead = head->rotation();
  const Quaternion restSpine = spine->rotation();
  // Fixed in world space from the rest pose. Its direction is about 46 degrees away from +z in
  // all: 45 to the side and about 12 up.
  const Vector3 target = head->position() + Vector3(1, 0.3f, 1);  // 45 degrees to the right, a little up
  float weight = 0, body = 0;
  probe->onIK = [&](int layer) {
    if (layer != 0) return;
    a->SetLookAtPosition(target);
    a->SetLookAtWeight(weight, body, 1);
  };
  // With the overall weight at 0 the head must not move, even though its own share, the last
  // argument, is 1.
  Step();
  EXPECT_NEAR(AngleBetween(head->rotation(), restHead), 0, 1e-3f);

  weight = 1;
  Step();
  const Vector3 facing = head->rotation() * Vector3::forward;  // the head faced +z at rest
  EXPECT_NEAR(Vector3::Angle(facing, target - head->position()), 0, 0.5f);
  EXPECT_NEAR(AngleBetween(spine->rotation(), restSpine), 0, 1e-3f) << "body weight 0 leaves the spine";

  // Once the spine turns, it carries the head to a new place. The final check therefore measures
  // from the head's current position, and the head has to make up only what the spine left over.
  body = 1;
  Step();
  EXPECT_GT(AngleBetween(spine->rotation(), restSpine), 5.0f) << "the body takes part";
  EXPECT_NEAR(Vector3::Angle(head->rotation() * Vector3::forward, target - head->position()), 0, 0.5f);
}

TEST_F(IKPassTest, LookAtIsClampedBehindTheCharacter) {
  Animator* a = MakeAnimated(kStand);
  Transform* head = a->GetBoneTransform(HumanBodyBones::Head);
  probe->onIK = [&](int) {
    a->SetLookAtPosition(head->position() + Vector3(0, 0, -5));  // straight behind
    // The last argument limits the turn: at 0.5 the head stops at 90 degrees, half of the 180 the
    // target asks for. Left and right are equally near to a point straight behind, so the test
    // checks the angle and not the side.
    a->SetLookAtWeight(1, 0, 1, 0, 0.5f);
  };
  Step();
  EXPECT_NEAR(Vector3::Angle(head->rotation() * Vector3::forward, Vector3::forward), 90, 1.0f);
}

TEST_F(IKPassTest, BodyPositionMovesTheHipsWhileFootGoalsKeepTheFeetPlanted) {
  Animator* a = MakeAnimated(kStand);
  Transform* hips = a->GetBoneTransform(HumanBodyBones::Hips);
  Transform* foot = a->GetBoneTransform(HumanBodyBones::RightFoot);
  Step();
  const Vector3 restFoot = foot->position();
  Vector3 bodyInPass;
  probe->onIK = [&](int layer) {
    if (layer != 0) return;
    // Taken before the body is moved, so it must show the animated height of 1.0. The move then
    // brings it to 1.0 - 0.15 = 0.85, which hips and body position both report after the frame.
    bodyInPass = a->bodyPosition();
    a->SetBodyPosition(a->bodyPosition() + Vector3(0, -0.15f, 0));
    a->SetIKPositionWeight(AvatarIKGoal::RightFoot, 1);
    // Setting the goal to its own current value at full weight pins the foot: the goal still holds
    // the animated position, so the leg has to bend to make up for the lowered hips.
    a->SetIKPosition(AvatarIKGoal::RightFoot, a->GetIKPosition(AvatarIKGoal::RightFoot));
  };
  Step();
  EXPECT_NEAR(bodyInPass.y, 1.0f, 1e-4f) << "the animated body height";
  EXPECT_NEAR(hips->position().y, 0.85f, 1e-4f);
  EXPECT_NEAR(a->bodyPosition().y, 0.85f, 1e-4f);
  EXPECT_NEAR((foot->position() - restFoot).magnitude(), 0, 1e-3f);
  EXPECT_NEAR(a->GetBoneTransform(HumanBodyBones::LeftFoot)->position().y, restFoot.y - 0.15f, 1e-3f)
      << "the other foot, without a goal, went down with the body";
}

}  // namespace
}  // namespace vesk::test
