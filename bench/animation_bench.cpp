// Animator evaluation cost: one humanoid with a locomotion blend tree on the
// base layer, an armed upper-body override layer, and an IK pass that pulls
// both hands and turns the head (the armed player character's load), then a
// crowd of 100 such characters stepped through the frame loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace vesk {

/// Sets both hand goals and the look-at every IK pass, as the armed player does.
class BenchAimIK : public Behaviour {
  VESK_COMPONENT(BenchAimIK, Behaviour)

 public:
  void OnAnimatorIK(int layer) override {
    // Work is done for layer 0 alone, so the goals are set once even if the callback arrives for
    // the second layer too.
    if (layer != 0) return;
    Animator* a = animator;
    // The goals are offsets from the character's current position, so each member of the crowd
    // reaches the same distance wherever it stands on the grid and as root motion carries it
    // along. The offsets do not turn with the object.
    const Vector3 p = transform()->position();
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
    a->SetIKPosition(AvatarIKGoal::RightHand, p + Vector3(0.2f, 1.3f, 0.4f));
    a->SetIKRotation(AvatarIKGoal::RightHand, Quaternion::Euler(0, 0, 90));
    a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    a->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
    a->SetIKPosition(AvatarIKGoal::LeftHand, p + Vector3(0.05f, 1.3f, 0.6f));
    a->SetIKRotation(AvatarIKGoal::LeftHand, Quaternion::Euler(0, 0, 90));
    a->SetLookAtWeight(1, 0.5f, 1);
    a->SetLookAtPosition(p + Vector3(0, 1.6f, 200));
  }
  // Must be set before the first IK callback, which uses it unchecked; MakeCharacter assigns it as
  // it adds the component.
  Animator* animator = nullptr;
};

VESK_REGISTER(BenchAimIK)

namespace {

// Rotation keys at four times for every bone the clip moves: enough to make
// sampling do real interpolation.
std::string Keys(float amplitude, float length) {
  std::string s = "[";
  // Amplitude 3 over length 2 gives x angles -3, 3, -3, 3, -3 at times 0, 0.5, 1, 1.5, 2. An even
  // last index makes the final key equal the first, so the loop closes without a jump.
  for (int i = 0; i <= 4; ++i) {
    const float t = length * static_cast<float>(i) / 4;
    const float a = (i % 2 ? amplitude : -amplitude);
    s += (i ? ", " : "") + std::string("{\"t\": ") + std::to_string(t) + ", \"euler\": [" +
         std::to_string(a) + ", 0, " + std::to_string(a * 0.3f) + "]}";
  }
  return s + "]";
}

// The hips (when the clip moves them) bob as well as turn: one entry with both curves, since a
// bone named twice is refused.
std::string Clip(float amplitude, float length, const std::vector<std::string>& bones) {
  // Bone names go into the JSON unescaped, so they must hold no quotes or backslashes.
  std::string s = "{\"length\": " + std::to_string(length) + ", \"loop\": true, \"bones\": {";
  for (size_t i = 0; i < bones.size(); ++i) {
    s += (i ? ", " : "") + std::string("\"") + bones[i] + "\": {\"rotation\": " + Keys(amplitude, length);
    // The bob starts and ends at height 1, the rest height MakeCharacter gives the hips, and peaks
    // halfway through the clip.
    if (bones[i] == "Hips")
      s += ", \"position\": [{\"t\": 0, \"p\": [0, 1, 0]}, {\"t\": " + std::to_string(length / 2) +
           ", \"p\": [0, 1.03, 0]}, {\"t\": " + std::to_string(length) + ", \"p\": [0, 1, 0]}]";
    s += "}";
  }
  // The root advances one unit along z per clip whatever its length, so shorter clips travel
  // faster: length 1 moves at 1 unit per second, length 0.7 at about 1.43. Animates relies on this
  // curve for its root movement check.
  return s + "}, \"root\": {\"position\": [{\"t\": 0, \"p\": [0, 0, 0]}, {\"t\": " + std::to_string(length) +
         ", \"p\": [0, 0, 1]}]}}";
}

std::string ControllerJson() {
  // These names must match the objects MakeCharacter creates, including its "Left" and "Right"
  // prefixes.
  const std::vector<std::string> body = {
      "Hips",          "Spine",        "Chest",         "Neck",         "Head",          "LeftShoulder",
      "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
      "RightHand",     "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
      "RightFoot",     "LeftToes",     "RightToes"};
  // The "Armed" layer's mask below spells out the same twelve bones by hand, so change both
  // together. Hips is absent, so the aim clip gets no position curve.
  const std::vector<std::string> upper = {"Spine",        "Chest",         "Neck",         "Head",
                                          "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
                                          "LeftLowerArm", "RightLowerArm", "LeftHand",     "RightHand"};
  // The default velocity of 0.8 lies between the walk threshold 0.5 and the run threshold 1.5, so
  // a linear blend gives run (0.8 - 0.5) / 1.0 = 0.3 and walk 0.7. Nothing here changes the
  // parameter, and a value on a threshold would leave a single clip to sample.
  return R"({"parameters": [{"name": "velocity", "type": "Float", "default": 0.8}],
    "clips": {"idle": )" +
         Clip(3, 2, body) + R"(, "walk": )" + Clip(20, 1, body) + R"(, "run": )" + Clip(35, 0.7f, body) +
         R"(, "aim": )" + Clip(5, 1.5f, upper) + R"(},
    "layers": [
      {"name": "Base Layer", "states": [{"name": "Locomotion", "motion": {"blendTree": "1D", "parameter": "velocity",
        "children": [{"motion": "idle", "threshold": 0}, {"motion": "walk", "threshold": 0.5},
                     {"motion": "run", "threshold": 1.5}]}}]},
      {"name": "Armed", "weight": 1, "mask": ["Spine", "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder",
        "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand"],
       "states": [{"name": "Aim", "motion": "aim"}]}]})";
}

Transform* MakeBone(Scene& s, const std::string& name, Transform* parent, Vector3 local) {
  GameObject* go = s.CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(local);
  return go->transform();
}

Animator* MakeCharacter(Scene& s, const std::shared_ptr<AnimatorController>& ctrl, Vector3 at) {
  GameObject* root = s.CreateGameObject("Character");
  root->transform()->SetPosition(at);
  Transform* hips = MakeBone(s, "Hips", root->transform(), {0, 1, 0});
  Transform* spine = MakeBone(s, "Spine", hips, {0, 0.1f, 0});
  Transform* chest = MakeBone(s, "Chest", spine, {0, 0.15f, 0});
  Transform* neck = MakeBone(s, "Neck", chest, {0, 0.25f, 0});
  MakeBone(s, "Head", neck, {0, 0.1f, 0});
  // The step of 2 visits only -1 and 1. The sign mirrors the x offsets: the left shoulder sits at
  // -0.05, the right at 0.05.
  for (int side = -1; side <= 1; side += 2) {
    const std::string n = side < 0 ? "Left" : "Right";
    const float x = static_cast<float>(side);
    Transform* shoulder = MakeBone(s, n + "Shoulder", chest, {0.05f * x, 0.2f, 0});
    Transform* upperArm = MakeBone(s, n + "UpperArm", shoulder, {0.12f * x, 0, 0});
    // The z offset is undone by the hand's, which leaves the elbow slightly behind the
    // shoulder-to-hand line. The leg uses the opposite signs, putting the knee in front.
    Transform* lowerArm = MakeBone(s, n + "LowerArm", upperArm, {0, -0.28f, -0.03f});
    MakeBone(s, n + "Hand", lowerArm, {0, -0.25f, 0.03f});
    Transform* thigh = MakeBone(s, n + "UpperLeg", hips, {0.1f * x, -0.05f, 0});
    Transform* shin = MakeBone(s, n + "LowerLeg", thigh, {0, -0.45f, 0.03f});
    Transform* foot = MakeBone(s, n + "Foot", shin, {0, -0.42f, -0.03f});
    MakeBone(s, n + "Toes", foot, {0, -0.05f, 0.12f});
  }
  Animator* a = root->AddComponent<Animator>();
  a->controller = ctrl;
  a->applyRootMotion = true;
  root->AddComponent<BenchAimIK>()->animator = a;
  return a;
}

std::shared_ptr<AnimatorController> LoadController() {
  std::string error;
  auto ctrl = AnimatorController::FromJson(ControllerJson(), "bench.json", error);
  // A failed load is only logged here; the empty pointer travels on through MakeCharacter, and
  // Animates turns it into a skipped benchmark.
  if (!ctrl) Log::Error(error);
  return ctrl;
}

// Stops the benchmark unless the character really animates: a controller loaded with its two
// layers, and a frame that turns the bones and moves the root (an animator without a controller
// costs nothing and would time nothing).
bool Animates(benchmark::State& state, Animator* a) {
  // The null test must come first, since the layer count is read through the pointer.
  if (!a->controller || a->controller->layers.size() != 2) {
    state.SkipWithError("the humanoid controller did not load (see the error above)");
    return false;
  }
  // The path repeats the parent chain built in MakeCharacter. Both layers' clips move this bone.
  // If it is not found, identity stands in until the check after the evaluation reports failure.
  Transform* arm = a->transform()->Find("Hips/Spine/Chest/LeftShoulder/LeftUpperArm");
  const Quaternion before = arm ? arm->localRotation() : Quaternion::identity();
  // This step really advances the animator, so timing starts a quarter of a second into the
  // motion.
  a->Evaluate(0.25f);
  if (!arm || Quaternion::Angle(before, arm->localRotation()) < 0.5f ||
      a->deltaPosition().sqrMagnitude() <= 0) {
    state.SkipWithError("the humanoid's frame moved neither its bones nor its root");
    return false;
  }
  return true;
}

void BM_OneHumanoidTwoLayersWithIK(benchmark::State& state) {
  World world;
  Scene& s = world.NewScene("Bench");
  Animator* a = MakeCharacter(s, LoadController(), {});
  // Animates has already marked the state as skipped, so returning before the loop is enough.
  if (!Animates(state, a)) return;
  for (auto _ : state) {
    a->Evaluate(1.0f / 60.0f);
    benchmark::DoNotOptimize(a->deltaPosition());
  }
}
BENCHMARK(BM_OneHumanoidTwoLayersWithIK);

void BM_HundredHumanoidsThroughTheFrame(benchmark::State& state) {
  World world;
  Scene& s = world.NewScene("Bench");
  // Loaded once and shared by all the characters, so parsing is not repeated.
  auto ctrl = LoadController();
  std::vector<Animator*> characters;
  for (int i = 0; i < 100; ++i)
    characters.push_back(
        MakeCharacter(s, ctrl, {static_cast<float>(i % 10) * 2, 0, static_cast<float>(i / 10) * 2}));
  // Checking each character also advances them all by the same 0.25, so the crowd enters the timed
  // loop in step.
  for (Animator* a : characters)
    if (!Animates(state, a)) return;
  // One iteration is a whole world frame for all hundred characters, not the cost of one.
  for (auto _ : state) world.Tick(1.0f / 60.0f);
  state.counters["characters"] = 100;
}
BENCHMARK(BM_HundredHumanoidsThroughTheFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
