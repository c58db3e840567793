// Parameters, triggers, transitions, Play and update modes, driven through
// frames the way the player character drives its animator.
#include "anim_fixture.h"

namespace vesk::test {
namespace {

// Idle and Walk loop for one second; Jump plays once. "jump" fires Idle -> Jump
// with a 0.1 s fade; Jump returns to Idle at its end; "die" goes to Dead from anywhere.
const char* kLocomotion = R"({
  "parameters": [
    {"name": "velocity", "type": "Float", "default": 0.25},
    {"name": "grounded", "type": "Bool", "default": true},
    {"name": "weapon", "type": "Int", "default": 2},
    {"name": "jump", "type": "Trigger"},
    {"name": "die", "type": "Trigger"},
    {"name": "unused", "type": "Trigger"}
  ],
  "clips": {
    "idle": {"length": 1, "loop": true, "bones": {"Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]}}},
    "walk": {"length": 1, "loop": true, "bones": {"Spine": {"rotation": [{"t": 0, "euler": [0, 40, 0]}]}}},
    "jump": {"length": 0.5, "bones": {"Spine": {"rotation": [{"t": 0, "euler": [20, 0, 0]}]}}},
    "dead": {"length": 1, "bones": {"Spine": {"rotation": [{"t": 0, "euler": [80, 0, 0]}]}}}
  },
  "layers": [{
    "name": "Base Layer",
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "motion": "idle", "tag": "Ground", "transitions": [
        {"to": "Jump", "conditions": [{"parameter": "jump", "mode": "If"}], "duration": 0.1},
        {"to": "Walk", "conditions": [{"parameter": "velocity", "mode": "Greater", "threshold": 0.5}], "duration": 0}
      ]},
      {"name": "Walk", "motion": "walk", "transitions": [
        {"to": "Idle", "conditions": [{"parameter": "velocity", "mode": "Less", "threshold": 0.5}], "duration": 0}
      ]},
      {"name": "Jump", "motion": "jump", "transitions": [
        {"to": "Idle", "exitTime": 1, "duration": 0}
      ]},
      {"name": "Dead", "motion": "dead"}
    ],
    "anyStateTransitions": [
      {"to": "Dead", "conditions": [{"parameter": "die", "mode": "If"}], "duration": 0, "canTransitionToSelf": false}
    ]
  }]
})";

class StateMachineTest : public AnimFixture {};

TEST_F(StateMachineTest, ParametersStartAtTheirDefaultsAndReadBackWhatWasSet) {
  Animator* a = MakeAnimated(kLocomotion);
  EXPECT_FLOAT_EQ(a->GetFloat("velocity"), 0.25f);
  EXPECT_TRUE(a->GetBool("grounded"));
  EXPECT_EQ(a->GetInteger("weapon"), 2);
  EXPECT_FALSE(a->GetBool("jump"));
  EXPECT_TRUE(a->HasParameter("die"));
  EXPECT_FALSE(a->HasParameter("Die"));
  EXPECT_EQ(a->parameterCount(), 6);

  a->SetFloat("velocity", 0.3f);
  a->SetBool("grounded", false);
  a->SetInteger("weapon", -1);
  EXPECT_FLOAT_EQ(a->GetFloat("velocity"), 0.3f);
  EXPECT_FALSE(a->GetBool("grounded"));
  EXPECT_EQ(a->GetInteger("weapon"), -1);
}

TEST_F(StateMachineTest, DampedSetFloatEasesTowardTheValueWithoutOvershoot) {
  Animator* a = MakeAnimated(kLocomotion);
  float last = a->GetFloat("velocity");
  // No frame runs in this loop: damping advances by the time passed to each call. Sixty calls of
  // 1/60 s make one second, ten times the damping time, enough to get from 0.25 to within 0.01 of
  // 1.5.
  for (int i = 0; i < 60; ++i) {
    a->SetFloat("velocity", 1.5f, 0.1f, kDt);
    const float v = a->GetFloat("velocity");
    EXPECT_GE(v, last);
    EXPECT_LE(v, 1.5f);
    last = v;
  }
  EXPECT_NEAR(last, 1.5f, 0.01f);
}

TEST_F(StateMachineTest, UnknownOrMistypedParameterWarnsOncePerNameAndChangesNothing) {
  Animator* a = MakeAnimated(kLocomotion);
  LogCapture log;
  // Two sets and a get with the same wrong name count as one warning, and "crouched" adds the
  // second. Reading an unknown float gives 0.
  a->SetFloat("velocty", 1);
  a->SetFloat("velocty", 2);
  EXPECT_FLOAT_EQ(a->GetFloat("velocty"), 0);
  a->SetBool("crouched", true);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(log.Count("\"velocty\""), 1);
  EXPECT_EQ(log.Count("\"crouched\""), 1);
  EXPECT_TRUE(log.Contains("Animator on \"Player\""));

  // A wrong type is refused rather than converted: the float keeps its default, and this is the
  // third warning.
  a->SetBool("velocity", true);  // a float parameter
  EXPECT_EQ(log.Count("is a Float, not a Bool"), 1);
  EXPECT_FLOAT_EQ(a->GetFloat("velocity"), 0.25f);
  EXPECT_FALSE(a->HasParameter("velocty"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);  // HasParameter never logs
}

TEST_F(StateMachineTest, TriggerFiresItsTransitionAndIsConsumedByIt) {
  Animator* a = MakeAnimated(kLocomotion);
  Step();
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  a->SetTrigger("jump");
  a->SetTrigger("unused");
  EXPECT_TRUE(a->GetBool("jump"));
  // One frame is enough to use the trigger up: it clears when the transition starts, not when the
  // fade ends.
  Step();
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Jump"));
  EXPECT_FALSE(a->GetBool("jump")) << "the transition that tested it used it up";
  EXPECT_TRUE(a->GetBool("unused")) << "a trigger no transition tests stays set";

  // Counting the frame that began the fade, seven frames or 0.117 s have passed, so the fade is
  // over while the 0.5 s jump clip is still far from its exit.
  Step(6);  // 0.1 s fade at 60 fps
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Jump"));

  a->ResetTrigger("unused");
  EXPECT_FALSE(a->GetBool("unused"));
}

TEST_F(StateMachineTest, ExitTimeReturnsAtTheEndOfAOneShotState) {
  Animator* a = MakeAnimated(kLocomotion);
  a->Play("Jump", 0, 0);
  Step(29);  // 0.483 s of a 0.5 s clip
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 29 * kDt / 0.5f, 1e-4f);
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).loop);
  // Frame 31 puts the clip at 0.517 s, past exit time 1, and the transition has no condition to
  // wait for. Frame 30 alone would land on 0.5 s itself, where float rounding could decide either
  // way.
  Step(2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(StateMachineTest, FloatConditionsSwitchBothWays) {
  Animator* a = MakeAnimated(kLocomotion);
  Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
  a->SetFloat("velocity", 0.6f);
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 40, 0)), 0, 0.01f)
      << "a transition without fade shows the new state in the same frame";
  // This value meets neither Greater 0.5 nor Less 0.5, so at the threshold the machine stays in
  // the state it is in.
  a->SetFloat("velocity", 0.5f);  // not below 0.5
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  a->SetFloat("velocity", 0.4f);
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(StateMachineTest, AnyStateTransitionFiresFromEveryStateButNotIntoItself) {
  Animator* a = MakeAnimated(kLocomotion);
  // Jump has no transition of its own on "die", so only the any-state list can lead from here to
  // Dead.
  a->Play("Jump", 0, 0.2f);
  a->SetTrigger("die");
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
  Step(10);
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  a->SetTrigger("die");
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
  EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t) << "not restarted";
  EXPECT_TRUE(a->GetBool("die")) << "no transition fired, so the trigger waits";
}

TEST_F(StateMachineTest, PlayJumpsToAStateAtATimeOrKeepsTheTime) {
  Animator* a = MakeAnimated(kLocomotion);
  // Play takes effect at once, before any frame, and its last argument is a share of the state's
  // length, not seconds.
  a->Play("Walk", 0, 0.5f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  // The default velocity of 0.25 would send Walk back to Idle on the next step. Six frames then
  // add 0.1 s of a 1 s clip: 0.5 + 0.1 = 0.6.
  a->SetFloat("velocity", 1);
  Step(6);
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_NEAR(t, 0.6f, 1e-4f);
  a->Play("Walk");  // same state, time unchanged
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  a->Play("Jump");  // another state: from its start
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 0.5f);

  LogCapture log;
  // An unknown state name leaves the current state alone and, like a wrong parameter name, is
  // reported once.
  a->Play("Fly");
  a->Play("Fly");
  EXPECT_EQ(log.Count("no state \"Fly\""), 1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
}

TEST_F(StateMachineTest, CrossFadeBlendsTheTwoPosesByElapsedTime) {
  Animator* a = MakeAnimated(kLocomotion);
  Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
  Step();
  // Idle holds 0 degrees and Walk 40, so 0.1 s of the 0.2 s fade gives 20. Velocity 1 also meets
  // Idle's own instant transition to Walk, and the half-blended pose shows that it does not cut
  // the running fade short.
  a->CrossFadeInFixedTime("Walk", 0.2f, 0);
  a->SetFloat("velocity", 1);  // keeps Walk once there
  Step(6);                     // half of the fade
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 20, 0)), 0, 0.05f);
  Step(7);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
}

TEST_F(StateMachineTest, DisabledAnimatorNeitherMovesBonesNorAdvances) {
  Animator* a = MakeAnimated(kLocomotion);
  // Without this flag the animator would be back in Idle once switched on again, as the next test
  // shows, and the last check would not find the Walk pose.
  a->keepAnimatorStateOnDisable = true;
  Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
  a->Play("Walk", 0, 0);
  // No frame has run since Play, so Walk is the current state but its pose has not reached the
  // spine, which is why identity is expected below.
  a->SetEnabled(false);
  Step(10);
  EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::identity()), 0, 1e-3f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  a->SetEnabled(true);
  a->SetFloat("velocity", 1);
  Step();
  EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 40, 0)), 0, 0.01f);
}

TEST_F(StateMachineTest, SwitchedBackOnAnAnimatorRestartsAtTheDefaultState) {
  Animator* a = MakeAnimated(kLocomotion);
  a->Play("Dead", 0, 0.5f);
  a->SetEnabled(false);
  a->SetEnabled(true);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(StateMachineTest, PhysicsModeAdvancesByFixedStepsOnly) {
  Animator* normal = MakeAnimated(kLocomotion, "Normal");
  Animator* physics = MakeAnimated(kLocomotion, "Physics");
  physics->updateMode = AnimatorUpdateMode::AnimatePhysics;
  normal->Play("Walk", 0, 0);
  physics->Play("Walk", 0, 0);
  normal->SetFloat("velocity", 1);
  physics->SetFloat("velocity", 1);
  // Walk lasts 1 s, so normalized time reads as seconds here. The fixed steps fall at 0.02 and
  // 0.04 s, and the remaining 0.01 s is too short for a third.
  Step(3);  // 0.05 s: two fixed steps of 0.02 s
  EXPECT_NEAR(normal->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f, 1e-5f);
  EXPECT_NEAR(physics->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.04f, 1e-5f);
}

TEST_F(StateMachineTest, UnscaledModeIgnoresSlowMotion) {
  Animator* a = MakeAnimated(kLocomotion);
  a->updateMode = AnimatorUpdateMode::UnscaledTime;
  a->Play("Walk", 0, 0);
  a->SetFloat("velocity", 1);
  Time::SetTimeScale(0.1f);
  Step(6);
  // The scale belongs to Time, not to this animator, so it is put back before the test ends. Six
  // unscaled frames are 0.1 s; scaled they would have been 0.01 s.
  Time::SetTimeScale(1);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);
}

TEST_F(StateMachineTest, RootMotionHandlerMaySwitchToPhysicsModeInsideThePass) {
  // The player's root-motion handler asks for physics-mode updates from within the pass.
  Animator* a = MakeAnimated(kLocomotion);
  probe->onMove = [&] { a->updateMode = AnimatorUpdateMode::AnimatePhysics; };
  // One frame is 0.017 s, short of the first fixed step, so this single move comes from the normal
  // update. Had frame updates gone on beside the fixed ones, the final count would be 7, not 4.
  Step();
  EXPECT_EQ(probe->moves, 1);
  Step(3);  // up to 0.067 s: fixed steps at 0.02, 0.04 and 0.06 s, none for the frames themselves
  EXPECT_EQ(probe->moves, 4);
}

TEST_F(StateMachineTest, HandlerDestroyingTheAnimatorMidPassIsSurvived) {
  Animator* a = MakeAnimated(kLocomotion);
  GameObject* other = MakeHumanoid("Other");
  Animator* b = other->AddComponent<Animator>();
  b->controller = a->controller;
  // The animator is destroyed from inside its own update, so whatever called the handler must not
  // touch it afterwards, and the update of the second animator must not depend on it. The checks
  // below go through the probe's object and b, because a no longer points to a live component.
  probe->onMove = [&] { DestroyImmediate(a); };
  Step(3);
  EXPECT_EQ(probe->moves, 1);
  EXPECT_EQ(probe->gameObject()->GetComponent<Animator>(), nullptr);
  EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_NEAR(b->GetCurrentAnimatorStateInfo(0).normalizedTime, 3 * kDt, 1e-5f)
      << "the other animator kept running";
}

TEST_F(StateMachineTest, SpeedScalesPlaybackAndTimeScaleZeroFreezesIt) {
  Animator* a = MakeAnimated(kLocomotion);
  a->Play("Walk", 0, 0);
  a->SetFloat("velocity", 1);
  a->speed = 2;
  Step(6);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
  Time::SetTimeScale(0);
  Step(6);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
  Time::SetTimeScale(1);
}

TEST_F(StateMachineTest, AnimatorWithoutControllerLeavesTheSkeletonAlone) {
  GameObject* go = MakeHumanoid();
  Animator* a = go->AddComponent<Animator>();
  Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
  // This rotation is set by hand. With no controller no pose is written or reset, so it has to
  // last through the three frames.
  spine->SetLocalRotation(Quaternion::Euler(0, 10, 0));
  LogCapture log;
  Step(3);
  EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 10, 0)), 0, 1e-3f);
  EXPECT_EQ(a->layerCount(), 0);
  // With no layers even index 0 is out of range: the answer is false plus a warning. As the total
  // is 1, stepping without a controller logs nothing itself.
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "a bad layer index is reported once";
}

// Every comparison a condition can make, on an Int parameter.
struct ConditionCase {
  const char* mode;
  int threshold;
  int value;
  bool fires;
};

class ConditionTest : public AnimFixture, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, IntConditionDecidesTheTransition) {
  const ConditionCase& c = GetParam();
  std::string json = R"({
    "parameters": [{"name": "n", "type": "Int"}, {"name": "flag", "type": "Bool"}],
    "layers": [{"states": [
      {"name": "A", "transitions": [{"to": "B", "duration": 0, "conditions": [
        {"parameter": "n", "mode": "MODE", "threshold": THRESHOLD}]}]},
      {"name": "B"}]}]})";
  // find() is case sensitive, so it skips the lower-case keys and hits the placeholders. The
  // counts 4 and 9 are the lengths of the placeholder words and have to change with them.
  json.replace(json.find("MODE"), 4, c.mode);
  json.replace(json.find("THRESHOLD"), 9, std::to_string(c.threshold));
  Animator* a = MakeAnimated(json);
  a->SetInteger("n", c.value);
  Step();
  // Zero duration makes B current within the single step. When the condition fails, the first
  // state, A, is still current.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("B"), c.fires);
}

// Each mode gets one value that fires and one that does not. For Greater and Less the second is
// the threshold itself, so a comparison that let equality through would fail.
INSTANTIATE_TEST_SUITE_P(
    Modes, ConditionTest,
    ::testing::Values(ConditionCase{"Greater", 2, 3, true}, ConditionCase{"Greater", 2, 2, false},
                      ConditionCase{"Less", 2, 1, true}, ConditionCase{"Less", 2, 2, false},
                      ConditionCase{"Equals", 4, 4, true}, ConditionCase{"Equals", 4, 5, false},
                      ConditionCase{"NotEqual", 4, 5, true}, ConditionCase{"NotEqual", 4, 4, false}));

TEST_F(StateMachineTest, IfNotWaitsForTheBoolToClear) {
  Animator* a = MakeAnimated(R"({
    "parameters": [{"name": "grounded", "type": "Bool", "default": true}],
    "layers": [{"states": [
      {"name": "Run", "transitions": [{"to": "Fall", "duration": 0,
        "conditions": [{"parameter": "grounded", "mode": "IfNot"}]}]},
      {"name": "Fall"}]}]})");
  // The default of true holds the transition back in this frame. Neither state has a motion, and
  // the machine still switches between them.
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  a->SetBool("grounded", false);
  Step();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
}

}  // namespace
}  // namespace vesk::test
