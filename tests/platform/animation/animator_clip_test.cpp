// Clips played on the skeleton: sampling, events, layers, blend trees and
// root motion.
#include "anim_fixture.h"

namespace vesk::test {
namespace {

// Each test writes a small controller as JSON, steps the world in frames of 1/60 s and reads the
// result from the bones, the probe's call list or the animator's reported deltas. The clips use
// few keys and round numbers, so each expected value can be worked out by hand. Parameters,
// weights and speed are set before a step, because they show in the pose after the next pass.
// Tests that use long frames raise the maximum delta time first. Tests that expect the animator to
// move the object remove or disable the probe, which otherwise takes the root motion over.
class ClipTest : public AnimFixture {};

// One layer, one state playing `clip` (a JSON clip object).
std::string SingleClip(const std::string& clip, const std::string& params = "[]") {
  // Both arguments are pasted in as raw JSON: clip has to be an object and params an array. The
  // state is called "S", the name that tests pass to Play.
  return R"({"parameters": )" + params + R"(, "clips": {"c": )" + clip +
         R"(}, "layers": [{"states": [{"name": "S", "motion": "c"}]}]})";
}

TEST_F(ClipTest, KeysAreInterpolatedAndUnkeyedBonesKeepTheirRestPose) {
  Animator* a = MakeAnimated(SingleClip(R"({"length": 1, "bones": {
      "Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 1, "euler": [0, 90, 0]}]},
      "Hips": {"position": [{"t": 0, "p": [0, 1, 0]}, {"t": 1, "p": [0, 0.8, 0.2]}]}}})"));
  Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
  Transform* hips = a->GetBoneTransform(HumanBodyBones::Hips);
  Transform* chest = a->GetBoneTransform(HumanBodyBones::Chest);
  chest->SetLocalRotation(
      Quaternion::Euler(5, 0, 0));  // moved by someone else: the animator restores the rest pose
  // 30 frames are 0.5 s, half of the clip: the spine is at 45 of 90 degrees, and the hips are
  // halfway from 1 to 0.8 in height and from 0 to 0.2 in z.
  Step(30);
  EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 45, 0)), 0, 0.05f);
  EXPECT_NEAR(hips->localPosition().y, 0.9f, 1e-4f);
  EXPECT_NEAR(hips->localPosition().z, 0.1f, 1e-4f);
  // The clip has no keys for the chest, so the 5 degrees set above must be gone instead of lasting
  // or adding up from frame to frame.
  EXPECT_NEAR(AngleBetween(chest->localRotation(), Quaternion::identity()), 0, 1e-3f);
  Step(60);  // past the end of a clip that does not loop: holds the last key
  EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 90, 0)), 0, 0.05f);
}

TEST_F(ClipTest, ClipsMoveNamedTransformsBelowTheObjectAndLeaveThemWhereTheyEnd) {
  // "No/Such/Part" matches no object below the animator. Its curve must be passed over without
  // disturbing the one for "Gun/Slide".
  Animator* a = MakeAnimated(SingleClip(R"({"length": 1, "transforms": {
      "Gun/Slide": {"position": [{"t": 0, "p": [0, 0, -0.1]}, {"t": 0.5, "p": [0, 0, -0.2]}, {"t": 1, "p": [0, 0, 0]}],
                    "rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 1, "euler": [0, 0, 90]}]},
      "No/Such/Part": {"position": [{"t": 0, "p": [1, 1, 1]}]}}})"));
  // The parts are created after the animator was added but before the first step, and the path
  // "Gun/Slide" starts below the animator's own object.
  GameObject* gun = scene().CreateGameObject("Gun", a->transform());
  Transform* slide = scene().CreateGameObject("Slide", gun->transform())->transform();
  Step(15);  // a quarter of the way: halfway between the first two keys
  EXPECT_NEAR(slide->localPosition().z, -0.15f, 1e-3f);
  // Each curve runs on its own keys. The rotation has just two, at 0 and 1, so a quarter of the
  // clip gives 22.5 of 90 degrees, while the position is already halfway to its middle key.
  EXPECT_NEAR(AngleBetween(slide->localRotation(), Quaternion::Euler(0, 0, 22.5f)), 0, 0.05f);
  Step(60);  // past the end the clip holds its last key, as it does for bones
  EXPECT_NEAR(slide->localPosition().z, 0.0f, 1e-4f);
  EXPECT_NEAR(AngleBetween(slide->localRotation(), Quaternion::Euler(0, 0, 90)), 0, 0.05f);
}

TEST_F(ClipTest, EventsFireOncePerCrossingEvenWhenOneFrameStepsOverSeveral) {
  Animator* a = MakeAnimated(SingleClip(R"({"length": 1, "loop": true, "events": [
      {"time": 0.1, "function": "footstep"}, {"time": 0.2, "function": "hit", "argument": 2.5},
      {"time": 0.3, "function": "land"}]})"));
  // The frames below last up to 1.9 s. The cap has to be above that, or the step would be cut
  // short and miss events.
  Time::SetMaximumDeltaTime(2.0f);
  Step(1, 0.35f);  // one long frame crosses all three
  // Events crossed in the same frame arrive in order of their time.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"footstep", "hit", "land"}));
  EXPECT_FLOAT_EQ(probe->lastArgument, 2.5f);
  Step(1, 0.5f);  // 0.35 -> 0.85: none
  EXPECT_EQ(probe->calls.size(), 3u);
  Step(1, 0.3f);  // 0.85 -> 1.15: wraps, footstep of the second loop
  EXPECT_EQ(probe->Count("footstep"), 2);
  EXPECT_EQ(probe->Count("hit"), 1);
  Step(1, 1.9f);  // 1.15 -> 3.05: the rest of loop 2 and all of loop 3
  // Between 1.15 and 3.05 the footstep falls once, at 2.1, since 1.1 has passed and 3.1 is still
  // ahead. The hit falls at 1.2 and 2.2 and the land at 1.3 and 2.3, which brings all three to 3.
  EXPECT_EQ(probe->Count("footstep"), 3);
  EXPECT_EQ(probe->Count("hit"), 3);
  EXPECT_EQ(probe->Count("land"), 3);
  // With speed 0 the clip time stands still, so nothing is crossed and the total stays at 3 + 3 +
  // 3 = 9.
  a->speed = 0;
  Step(5);
  EXPECT_EQ(probe->calls.size(), 9u);
}

TEST_F(ClipTest, AnEventAtTheStartFiresOnTheFirstPassAndOnEveryLoop) {
  Animator* a = MakeAnimated(SingleClip(R"({"length": 0.5, "loop": true, "events": [
      {"time": 0, "function": "footstep"}, {"time": 0.25, "function": "land"}]})"));
  (void)a;
  // No earlier time comes before an event at 0, so a rule that fires just what lies after the
  // previous time would skip it. The first pass has to include its own start.
  Step(1, 0.1f);  // 0 -> 0.1: the start of the first pass
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"footstep"}));
  Step(1, 0.3f);  // 0.1 -> 0.4
  EXPECT_EQ(probe->Count("land"), 1);
  EXPECT_EQ(probe->Count("footstep"), 1);
  Step(1, 0.2f);  // 0.4 -> 0.6: the start of the second pass
  EXPECT_EQ(probe->Count("footstep"), 2);
}

TEST_F(ClipTest, AStateThatHasLoopedAMillionTimesStillSamplesAndFiresPrecisely) {
  Animator* a = MakeAnimated(SingleClip(R"({"length": 1, "loop": true,
      "bones": {"Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 1, "euler": [0, 90, 0]}]}},
      "events": [{"time": 0.5, "function": "footstep"}]})"));
  // Play takes the time in loops. Near one million, neighbouring floats are 0.0625 apart, so
  // adding a frame of 1/60 to a single float would round back to the same value and the clip would
  // freeze.
  a->Play("S", 0, 1.0e6f);
  // 60 frames make one whole loop, which crosses the event at 0.5 once.
  Step(60);
  EXPECT_EQ(probe->Count("footstep"), 1);
  Step(15);  // a quarter into the next pass
  EXPECT_NEAR(AngleBetween(a->GetBoneTransform(HumanBodyBones::Spine)->localRotation(),
                           Quaternion::Euler(0, 22.5f, 0)),
              0, 0.1f);
}

TEST_F(ClipTest, InABlendTreeOnlyTheHeaviestClipFiresItsEvents) {
  // At 0.3 between thresholds 0 and 1, walk weighs 0.7 and run 0.3. Both clips cross their event
  // at the same moment, but just the footstep of walk may be called.
  Animator* a = MakeAnimated(R"({"parameters": [{"name": "velocity", "type": "Float", "default": 0.3}],
    "clips": {"walk": {"length": 1, "loop": true, "events": [{"time": 0.5, "function": "footstep"}]},
              "run": {"length": 1, "loop": true, "events": [{"time": 0.5, "function": "land"}]}},
    "layers": [{"states": [{"name": "Move", "motion": {"blendTree": "1D", "parameter": "velocity", "children": [
      {"motion": "walk", "threshold": 0}, {"motion": "run", "threshold": 1}]}}]}]})");
  Step(60);
  EXPECT_EQ(probe->Count("footstep"), 1);
  EXPECT_EQ(probe->Count("land"), 0) << "two footsteps for one step would be wrong";
  // Now run weighs 0.8 and becomes the heavier clip. The counts add up over the whole test, so the
  // footstep must stay at 1 while land goes to 1.
  a->SetFloat("velocity", 0.8f);
  Step(60);
  EXPECT_EQ(probe->Count("footstep"), 1);
  EXPECT_EQ(probe->Count("land"), 1);
}

TEST_F(ClipTest, EventReachesEveryComponentWithTheMethodAndWarnsOnceWithoutReceiver) {
  Animator* a = MakeAnimated(SingleClip(R"({"length": 0.5, "loop": true, "events": [
      {"time": 0.0, "function": "footstep"}, {"time": 0.25, "function": "nobodyHasThis"}]})"));
  // A second component with a footstep method on the same object: an event goes to both and does
  // not stop at the first match.
  auto* listener = a->gameObject()->AddComponent<FootstepListener>();
  LogCapture log;
  Step(60);  // two loops of 0.5 s each
  EXPECT_EQ(probe->Count("footstep"), 2);
  EXPECT_EQ(listener->steps, 2);
  // The unheard event is crossed at 0.25 and again at 0.75, yet the warning is logged once, and as
  // no error.
  EXPECT_EQ(log.Count("\"nobodyHasThis\" has no receiver"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Base layer holds the spine straight; the override layer turns it by 90 degrees.
std::string TwoLayers(const std::string& overrideExtras) {
  // overrideExtras is spliced in right after the weight, so it has to be empty or begin with a
  // comma. The armed layer starts at weight 0 and changes nothing until a test raises it.
  return R"({"clips": {
      "base": {"bones": {"Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]},
                         "Chest": {"rotation": [{"t": 0, "euler": [10, 0, 0]}]}}},
      "armed": {"bones": {"Spine": {"rotation": [{"t": 0, "euler": [0, 90, 0]}]},
                          "Chest": {"rotation": [{"t": 0, "euler": [30, 0, 0]}]}}}},
    "layers": [
      {"name": "Base Layer", "states": [{"name": "Idle", "motion": "base"}]},
      {"name": "Armed", "weight": 0)" +
         overrideExtras + R"(, "states": [{"name": "Aim", "motion": "armed"}]}]})";
}

TEST_F(ClipTest, LayerWeightBlendsTheOverridePoseOverTheBase) {
  Animator* a = MakeAnimated(TwoLayers(""));
  Transform* spine = a->GetBoneTransform(HumanBodyBones::Spine);
  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->GetLayerIndex("Armed"), 1);
  EXPECT_EQ(a->GetLayerName(1), "Armed");
  for (float w : {0.0f, 0.5f, 1.0f}) {
    a->SetLayerWeight(1, w);
    // A new weight shows in the pose after the next pass. At 0.5 the spine stands halfway between
    // 0 and 90 degrees, at 45.
    Step();
    EXPECT_NEAR(AngleBetween(spine->localRotation(), Quaternion::Euler(0, 90 * w, 0)), 0, 0.05f)
        << "weight " << w;
  }
  // A weight above the range is held to 1, so 7 reads back as 1.
  a->SetLayerWeight(1, 7);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1);
  a->SetLayerWeight(0, 0.2f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1) << "the base layer always weighs 1";
}

TEST_F(ClipTest, MaskedLayerMovesOnlyItsBones) {
  Animator* a = MakeAnimated(TwoLayers(R"(, "mask": ["Chest"])"));
  // At full weight the override hides the base pose completely on the bones it may touch, so any
  // leak past the mask would show clearly.
  a->SetLayerWeight(1, 1);
  Step();
  // The armed clip turns the spine by 90 degrees, but the spine is not in the mask and keeps the 0
  // of the base layer.
  EXPECT_NEAR(
      AngleBetween(a->GetBoneTransform(HumanBodyBones::Spine)->localRotation(), Quaternion::identity()), 0,
      0.05f);
  // The chest is in the mask and takes the layer's 30 degrees in place of the base's 10.
  EXPECT_NEAR(
      AngleBetween(a->GetBoneTransform(HumanBodyBones::Chest)->localRotation(), Quaternion::Euler(30, 0, 0)),
      0, 0.05f);
}

TEST_F(ClipTest, AdditiveLayerAddsItsChangeFromTheFirstFrame) {
  Animator* a = MakeAnimated(R"({"clips": {
      "base": {"bones": {"Chest": {"rotation": [{"t": 0, "euler": [10, 0, 0]}]}}},
      "breathe": {"length": 1, "bones": {"Chest": {"rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 1, "euler": [20, 0, 0]}]}}}},
    "layers": [
      {"states": [{"name": "Idle", "motion": "base"}]},
      {"name": "Breath", "blending": "Additive", "weight": 1, "states": [{"name": "B", "motion": "breathe"}]}]})");
  Step(30);  // breathe adds 10 degrees at half time
  // The base gives 10 degrees, and the clip has gained 10 since its first key, so the sum is 20.
  // An override layer at the same weight would show 10.
  EXPECT_NEAR(
      AngleBetween(a->GetBoneTransform(HumanBodyBones::Chest)->localRotation(), Quaternion::Euler(20, 0, 0)),
      0, 0.1f);
}

// Hips height tells which clip is showing: idle 1.0, walk 0.9, run 0.8.
const char* kBlend1D = R"({
  "parameters": [{"name": "velocity", "type": "Float"}],
  "clips": {
    "idle": {"length": 2, "loop": true, "bones": {"Hips": {"position": [{"t": 0, "p": [0, 1.0, 0]}]}}},
    "walk": {"length": 1, "loop": true, "bones": {"Hips": {"position": [{"t": 0, "p": [0, 0.9, 0]}]}}},
    "run": {"length": 0.5, "loop": true, "bones": {"Hips": {"position": [{"t": 0, "p": [0, 0.8, 0]}]}}}},
  "layers": [{"states": [{"name": "Locomotion", "motion": {"blendTree": "1D", "parameter": "velocity",
    "children": [{"motion": "idle", "threshold": 0}, {"motion": "walk", "threshold": 0.5},
                 {"motion": "run", "threshold": 1.5}]}}]}]})";

TEST_F(ClipTest, OneDimensionalBlendTreeMixesNeighboursByTheParameter) {
  Animator* a = MakeAnimated(kBlend1D);
  Transform* hips = a->GetBoneTransform(HumanBodyBones::Hips);
  struct Case {
    float velocity, height, length;
  };
  // Values outside the thresholds stay at the end clips: -1 gives idle and 3 gives run. 0.25 is
  // halfway between idle and walk, so the height is 0.95 and the length (2 + 1) / 2 = 1.5. 1.0 is
  // halfway between 0.5 and 1.5, so walk and run mix to 0.85 and 0.75.
  for (const Case& c : {Case{-1, 1.0f, 2}, Case{0.25f, 0.95f, 1.5f}, Case{0.5f, 0.9f, 1},
                        Case{1.0f, 0.85f, 0.75f}, Case{3, 0.8f, 0.5f}}) {
    a->SetFloat("velocity", c.velocity);
    Step();
    EXPECT_NEAR(hips->localPosition().y, c.height, 1e-4f) << "velocity " << c.velocity;
    // The length of the state follows the mix too: it is the mean of the clip lengths by weight,
    // not the length of the heaviest clip.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).length, c.length, 1e-4f) << "velocity " << c.velocity;
  }
}

TEST_F(ClipTest, TwoDimensionalStrafeTreeReachesEachDirectionAndBlendsBetween) {
  // Hips offset shows the mix: forward +z, back -z, right +x, left -x, idle at the centre.
  Animator* a = MakeAnimated(R"({
    "parameters": [{"name": "horizontal", "type": "Float"}, {"name": "vertical", "type": "Float"}],
    "clips": {
      "idle": {"bones": {"Hips": {"position": [{"t": 0, "p": [0, 1, 0]}]}}},
      "fwd": {"bones": {"Hips": {"position": [{"t": 0, "p": [0, 1, 1]}]}}},
      "back": {"bones": {"Hips": {"position": [{"t": 0, "p": [0, 1, -1]}]}}},
      "right": {"bones": {"Hips": {"position": [{"t": 0, "p": [1, 1, 0]}]}}},
      "left": {"bones": {"Hips": {"position": [{"t": 0, "p": [-1, 1, 0]}]}}}},
    "layers": [{"states": [{"name": "Strafe", "motion": {"blendTree": "2D Simple Directional",
      "parameters": ["horizontal", "vertical"], "children": [
        {"motion": "idle", "position": [0, 0]}, {"motion": "fwd", "position": [0, 3]},
        {"motion": "back", "position": [0, -3]}, {"motion": "right", "position": [3, 0]},
        {"motion": "left", "position": [-3, 0]}]}}]}]})");
  Transform* hips = a->GetBoneTransform(HumanBodyBones::Hips);
  struct Case {
    float h, v;
    Vector3 expected;
  };
  // (0, 1.5) is halfway from idle to forward and gives z 0.5. (1.5, -1.5) is the midpoint of right
  // and back, half of each. (3, 3) lies outside the children, and the weights still add up to one:
  // half right and half forward, not both in full.
  for (const Case& c :
       {Case{0, 0, {0, 1, 0}}, Case{0, 3, {0, 1, 1}}, Case{0, 1.5f, {0, 1, 0.5f}}, Case{-3, 0, {-1, 1, 0}},
        Case{3, 3, {0.5f, 1, 0.5f}}, Case{1.5f, -1.5f, {0.5f, 1, -0.5f}}}) {
    a->SetFloat("horizontal", c.h);
    a->SetFloat("vertical", c.v);
    Step();
    // Height is not compared because all the clips hold it at 1.
    const Vector3 p = hips->localPosition();
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.h << ", " << c.v;
    EXPECT_NEAR(p.z, c.expected.z, 1e-3f) << c.h << ", " << c.v;
  }
}

TEST_F(ClipTest, FreeformTreesPlayEachChildAloneAtItsOwnPoint) {
  for (const char* type : {"2D Freeform Directional", "2D Freeform Cartesian"}) {
    std::string json = R"({
      "parameters": [{"name": "x", "type": "Float"}, {"name": "y", "type": "Float"}],
      "clips": {
        "idle": {"bones": {"Hips": {"position": [{"t": 0, "p": [0, 1, 0]}]}}},
        "walk": {"bones": {"Hips": {"position": [{"t": 0, "p": [0, 1, 1]}]}}},
        "run": {"bones": {"Hips": {"position": [{"t": 0, "p": [0, 1, 2]}]}}},
        "side": {"bones": {"Hips": {"position": [{"t": 0, "p": [1, 1, 0]}]}}}},
      "layers": [{"states": [{"name": "S", "motion": {"blendTree": "TYPE", "parameters": ["x", "y"], "children": [
        {"motion": "idle", "position": [0, 0]}, {"motion": "walk", "position": [0, 1.5]},
        {"motion": "run", "position": [0, 3]}, {"motion": "side", "position": [1.5, 0]}]}}]}]})";
    // The raw string cannot take the type in directly, so the four letters of the placeholder are
    // swapped for it before parsing.
    json.replace(json.find("TYPE"), 4, type);
    // Each pass of the loop adds another humanoid to the same scene, named after the tree type to
    // tell them apart.
    Animator* a = MakeAnimated(json, type);
    Transform* hips = a->GetBoneTransform(HumanBodyBones::Hips);
    struct Case {
      float x, y;
      Vector3 expected;
    };
    for (const Case& c :
         {Case{0, 0, {0, 1, 0}}, Case{0, 1.5f, {0, 1, 1}}, Case{0, 3, {0, 1, 2}}, Case{1.5f, 0, {1, 1, 0}}}) {
      a->SetFloat("x", c.x);
      a->SetFloat("y", c.y);
      // Evaluate runs this animator by itself, without ticking the world, and the pose can be read
      // straight after it.
      a->Evaluate(kDt);
      EXPECT_NEAR(hips->localPosition().x, c.expected.x, 1e-3f) << type << " at " << c.x << ", " << c.y;
      EXPECT_NEAR(hips->localPosition().z, c.expected.z, 1e-3f) << type << " at " << c.x << ", " << c.y;
    }
    // Between walk and run along the same direction: a mix of only those two.
    a->SetFloat("x", 0);
    // 2.25 is halfway between walk at 1.5 and run at 3, so the hips should be halfway between z 1
    // and 2. A share of idle would pull z below 1.5, and a share of side would push x away from 0.
    a->SetFloat("y", 2.25f);
    a->Evaluate(kDt);
    EXPECT_NEAR(hips->localPosition().z, 1.5f, 0.05f) << type;
    EXPECT_NEAR(hips->localPosition().x, 0, 0.05f) << type;
  }
}

// Walks forward 1 m per second and turns 90 degrees left per loop of one second.
const char* kWalkClip = R"({"length": 1, "loop": true, "root": {
    "position": [{"t": 0, "p": [0, 0, 0]}, {"t": 1, "p": [0, 0, 1]}],
    "rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 1, "euler": [0, -90, 0]}]}})";

TEST_F(ClipTest, RootMotionMovesTheObjectWhenEnabled) {
  Animator* a = MakeAnimated(SingleClip(R"({"length": 1, "loop": true, "root": {
      "position": [{"t": 0, "p": [0, 0, 0]}, {"t": 1, "p": [0, 0, 1]}]}})"));
  // AnimProbe handles OnAnimatorMove; remove it so the animator applies the motion itself.
  DestroyImmediate(probe);
  Transform* t = a->transform();
  // The turn separates the object's own forward from the world's z axis: motion along the clip's
  // +z has to come out along world +x.
  t->SetEulerAngles({0, 90, 0});  // facing +x
  Step(30);
  EXPECT_NEAR(t->position().x, 0, 1e-4f) << "applyRootMotion is off";
  // The clip covers 1 m in 1 s, so one frame is worth 1/60 m.
  EXPECT_NEAR(a->deltaPosition().x, 1.0f / 60, 1e-4f) << "the delta is reported all the same";
  a->applyRootMotion = true;
  Step(30);  // half a metre along its own forward
  EXPECT_NEAR(t->position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(t->position().z, 0, 1e-3f);
  EXPECT_NEAR(a->deltaPosition().magnitude(), 1.0f / 60, 1e-4f);
  // rootPosition is the present position with this frame's delta on top, even though the animator
  // has already applied that delta to the object.
  EXPECT_TRUE(a->rootPosition() == t->position() + a->deltaPosition());
}

TEST_F(ClipTest, RootMotionAcrossTheLoopPointKeepsGoingForwardAndTurning) {
  Animator* a = MakeAnimated(SingleClip(kWalkClip));
  Time::SetMaximumDeltaTime(2.0f);
  // The clip lasts one second, so 0.9 of a loop is also 0.9 s.
  a->Play("S", 0, 0.9f);
  Step(1, 0.2f);  // 0.9 -> 1.1 across the loop point
  // Angles read from 0 to 360, so 18 degrees to the left come back as 342. Subtracting the sample
  // at 0.9 from the one at 0.1 would give 72 degrees to the right and 0.8 m backwards, so the two
  // sides of the loop point have to be added up separately.
  EXPECT_NEAR(a->deltaRotation().eulerAngles().y, 360 - 18, 0.05f);
  // The clip's path runs along the start frame's +z while the heading turns:
  // the last 0.1 s of loop one seen from a heading 81 degrees left, then the
  // first 0.1 s of loop two seen from the same heading, 9 degrees further left.
  const Vector3 expected =
      Quaternion::Euler(0, 81, 0) * Vector3(0, 0, 0.1f) + Quaternion::Euler(0, -9, 0) * Vector3(0, 0, 0.1f);
  // The two pieces add up to about 0.083 in x and 0.114 in z.
  EXPECT_NEAR(a->deltaPosition().x, expected.x, 1e-4f);
  EXPECT_NEAR(a->deltaPosition().z, expected.z, 1e-4f);
}

TEST_F(ClipTest, OnAnimatorMoveHandlerTakesOverTheRootMotion) {
  Animator* a = MakeAnimated(SingleClip(kWalkClip));
  a->applyRootMotion = true;
  Vector3 seen;
  // The lambda holds references to locals of this test and runs inside Step, while they are alive.
  probe->onMove = [&] { seen = a->deltaPosition(); };
  Step(10);
  EXPECT_EQ(probe->moves, 10);
  EXPECT_NEAR(seen.magnitude(), 1.0f / 60, 1e-4f);
  EXPECT_TRUE(a->transform()->position() == Vector3::zero) << "the handler chose not to move it";
  probe->SetEnabled(false);  // a disabled handler does not count: the animator applies the motion
  // The count of moves stays at 10, while the object now travels about 10/60 m, clear of the 0.1 m
  // asked for below.
  Step(10);
  EXPECT_EQ(probe->moves, 10);
  EXPECT_GT(a->transform()->position().magnitude(), 0.1f);
}

TEST_F(ClipTest, RootRotationTurnsTheObject) {
  Animator* a = MakeAnimated(SingleClip(kWalkClip));
  // With the probe in place the turn would be reported but not applied to the object.
  DestroyImmediate(probe);
  a->applyRootMotion = true;
  Step(30);
  // 45 degrees to the left read as 315, so the comparison goes through DeltaAngle, which measures
  // across the wrap at 360.
  EXPECT_NEAR(Mathf::DeltaAngle(a->transform()->eulerAngles().y, -45), 0, 0.2f);
  // 90 degrees per second are 1.5 per frame, again read as an angle just below 360.
  EXPECT_NEAR(a->deltaRotation().eulerAngles().y, 360 - 1.5f, 0.01f);
}

}  // namespace
}  // namespace vesk::test
