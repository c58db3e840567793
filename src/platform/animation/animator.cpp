// Animator: fields, the by-name parameter API, layers and states as game
// code drives them, and binding of the skeleton.
#include "platform/animation/animator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/animation/animation_subsystem.h"
#include "platform/animation/animator_runtime.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace vesk {

VESK_REGISTER(Animator)

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Purpose(
      "Plays a character's animation controller: state machines, clips, root motion, clip events and IK.");
  t.DisallowMultiple();
  t.Field(VESK_MEMBER(Animator, controller));
  t.Field(VESK_MEMBER(Animator, applyRootMotion));
  t.Field(VESK_MEMBER(Animator, updateMode));
  t.Field(VESK_MEMBER(Animator, speed));
  t.Field(VESK_MEMBER(Animator, humanBones));
  t.Field(VESK_MEMBER(Animator, keepAnimatorStateOnDisable));
  t.Method(VESK_MEMBER(Animator, Rebind));
}

// The runtime keeps a reference to this animator and reads its fields (controller, speed,
// humanBones) through it. The destructor is defaulted in this file, where AnimatorRuntime is a
// complete type, because the owning pointer must be able to delete it.
Animator::Animator() : rt_(std::make_unique<AnimatorRuntime>(*this)) {}
Animator::~Animator() = default;

void Animator::OnEnable() {
  // Coming back on after being switched off restarts the layers unless the
  // object asks to keep them (a ragdoll switching the animator off and on
  // expects a fresh start, then plays its get-up state).
  if (!keepAnimatorStateOnDisable && rt_->built) rt_->ResetLayers();
  if (gameObject() && gameObject()->scene() && gameObject()->scene()->world())
    if (auto* sub = gameObject()->scene()->world()->GetSubsystem<AnimationSubsystem>()) sub->Add(this);
}

void Animator::OnDisable() {
  if (gameObject() && gameObject()->scene() && gameObject()->scene()->world())
    if (auto* sub = gameObject()->scene()->world()->GetSubsystem<AnimationSubsystem>()) sub->Remove(this);
}

// ------------------------------------------------------------ runtime helpers

std::string AnimatorRuntime::Who() const {
  std::string who = "Animator on \"" + owner.name() + "\"";
  if (owner.controller && !owner.controller->assetPath().empty())
    who += " (controller " + owner.controller->assetPath() + ")";
  return who;
}

// Logs only when the key is new to the set. Callers prefix keys by kind ("p:" missing parameter,
// "t:" wrong type, "l:" layer, "s:" state, "b:" bone), so a parameter and a state with the same
// name each get their own line.
void AnimatorRuntime::WarnOnce(const std::string& key, const std::string& message) {
  if (warned.insert(key).second) Log::Warning(Who() + ": " + message);
}

// Rebuilds the per-controller data when the controller field no longer matches the one last built.
// The entry points below call this first, so assigning another controller takes effect at the next
// call, with parameters back at their defaults. Returns false without a controller, leaving values
// and layers empty.
bool AnimatorRuntime::SyncController() {
  AnimatorController* c = owner.controller.get();
  if (c == built) return c != nullptr;
  held = owner.controller;
  built = c;
  values.clear();
  layers.clear();
  if (!c) return false;
  // Values run parallel to the controller's parameters, so an index from FindParameter is valid in
  // both.
  values.resize(c->parameters.size());
  for (size_t i = 0; i < c->parameters.size(); ++i) {
    const auto& p = c->parameters[i];
    values[i].f = p.defaultFloat;
    values[i].i = p.defaultInt;
    // Only a Bool takes its default; a Trigger starts unset whatever the file says.
    values[i].b = p.type == AnimatorControllerParameterType::Bool && p.defaultBool;
  }
  layers.resize(c->layers.size());
  // Layer 0 is the base and gets full weight regardless of its default; SetLayerWeight keeps it
  // there.
  for (size_t i = 0; i < layers.size(); ++i) layers[i].weight = i == 0 ? 1.0f : c->layers[i].defaultWeight;
  // Comes last because it needs both the built pointer and the resized layer list.
  ResetLayers();
  return true;
}

// Puts each layer at the start of its default state, with no transition running and no root motion
// pending. Parameter values and layer weights survive.
void AnimatorRuntime::ResetLayers() {
  if (!built) return;
  for (size_t i = 0; i < layers.size(); ++i) {
    LayerRuntime& L = layers[i];
    L.current = StatePlayback{built->layers[i].defaultState, 0, 0};
    L.next = StatePlayback{};
    L.inTransition = false;
    L.transitionElapsed = L.transitionDuration = 0;
  }
  deltaPosition = Vector3();
  deltaRotation = Quaternion::identity();
}

// Turns a name into an index into values, or -1 after a single warning when the name is unknown or
// its type does not fit. The argument what is the calling method's name, used only in the message.
int AnimatorRuntime::ParameterIndex(std::string_view name, AnimatorControllerParameterType type,
                                    const char* what) {
  SyncController();
  const int idx = built ? built->FindParameter(name) : -1;
  if (idx < 0) {
    WarnOnce("p:" + std::string(name),
             std::string(what) + ": no parameter named \"" + std::string(name) + "\"");
    return -1;
  }
  const auto actual = built->parameters[static_cast<size_t>(idx)].type;
  using T = AnimatorControllerParameterType;
  // Bools and triggers are both switches: either call works on either.
  const bool boolish = (type == T::Bool || type == T::Trigger) && (actual == T::Bool || actual == T::Trigger);
  if (actual != type && !boolish) {
    // Indexed by the enum's numeric value, so the order here must follow
    // AnimatorControllerParameterType.
    static const char* kNames[] = {"Float", "Int", "Bool", "Trigger"};
    WarnOnce("t:" + std::string(name), std::string(what) + ": parameter \"" + std::string(name) + "\" is a " +
                                           kNames[static_cast<int>(actual)] + ", not a " +
                                           kNames[static_cast<int>(type)]);
    return -1;
  }
  return idx;
}

// Returns the layer unchanged when it exists, else -1 with a warning. Without a controller the
// list is empty, so every index is refused; callers may then use rt_->built without checking it.
int AnimatorRuntime::LayerIndex(int layer, const char* what) {
  SyncController();
  if (layer >= 0 && layer < static_cast<int>(layers.size())) return layer;
  WarnOnce("l:" + std::to_string(layer), std::string(what) + ": no layer " + std::to_string(layer) +
                                             " (the controller has " + std::to_string(layers.size()) + ")");
  return -1;
}

// Finds a state by name. A negative layer means "search them all": the first layer in order that
// has the state wins, and its index is written back through the reference. With two layers where
// only the second has "Reload", passing -1 returns its index there and leaves layer at 1. After a
// result of 0 or more, callers can index by layer directly.
int AnimatorRuntime::ResolveState(std::string_view stateName, int& layer, const char* what) {
  SyncController();
  if (!built) {
    WarnOnce("nc", std::string(what) + ": no controller");
    return -1;
  }
  if (layer >= 0) {
    // The layer is not negative here, so this catches an index past the last layer.
    if (LayerIndex(layer, what) < 0) return -1;
    const int s = built->layers[static_cast<size_t>(layer)].FindState(stateName);
    if (s < 0)
      WarnOnce("s:" + std::to_string(layer) + ":" + std::string(stateName),
               std::string(what) + ": no state \"" + std::string(stateName) + "\" in layer " +
                   std::to_string(layer));
    return s;
  }
  for (size_t l = 0; l < built->layers.size(); ++l) {
    const int s = built->layers[l].FindState(stateName);
    if (s >= 0) {
      layer = static_cast<int>(l);
      return s;
    }
  }
  WarnOnce("s:" + std::string(stateName),
           std::string(what) + ": no state \"" + std::string(stateName) + "\" in any layer");
  return -1;
}

namespace {

// Bone names as rigs write them: "mixamorig:LeftUpLeg", "Left Upper Arm",
// "left_hand" all reduce to lower-case letters and digits after any prefix.
std::string NormalizeBoneName(std::string_view name) {
  // Cuts after the last colon, so nested prefixes go as well: "a:b:Left Hand" becomes "lefthand".
  if (auto colon = name.find_last_of(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
  std::string out;
  out.reserve(name.size());
  // The casts to unsigned char matter: isalnum and tolower are undefined for negative values,
  // which non-ASCII bytes become where char is signed.
  for (char ch : name)
    if (std::isalnum(static_cast<unsigned char>(ch)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// The names must already be in NormalizeBoneName's form (lower case, letters and digits only),
// because they are compared as they stand.
struct Alias {
  const char* name;
  HumanBodyBones bone;
};
// The usual names of rigs exported from common tools, besides the role names themselves.
constexpr Alias kAliases[] = {
    {"spine1", HumanBodyBones::Chest},
    {"spine2", HumanBodyBones::UpperChest},
    {"leftarm", HumanBodyBones::LeftUpperArm},
    {"rightarm", HumanBodyBones::RightUpperArm},
    {"leftforearm", HumanBodyBones::LeftLowerArm},
    {"rightforearm", HumanBodyBones::RightLowerArm},
    {"leftupleg", HumanBodyBones::LeftUpperLeg},
    {"rightupleg", HumanBodyBones::RightUpperLeg},
    {"leftleg", HumanBodyBones::LeftLowerLeg},
    {"rightleg", HumanBodyBones::RightLowerLeg},
    {"lefttoebase", HumanBodyBones::LeftToes},
    {"righttoebase", HumanBodyBones::RightToes},
    {"pelvis", HumanBodyBones::Hips},
};

// The role names as NormalizeBoneName leaves them, made once: every animator that binds its rig
// compares each of its bones with all of them.
const std::array<std::string, kHumanBoneCount>& NormalizedRoleNames() {
  static const std::array<std::string, kHumanBoneCount> names = [] {
    std::array<std::string, kHumanBoneCount> n;
    for (int i = 0; i < kHumanBoneCount; ++i)
      n[static_cast<size_t>(i)] = NormalizeBoneName(HumanBoneName(static_cast<HumanBodyBones>(i)));
    return n;
  }();
  return names;
}

// Matches whole normalised names, role names first and aliases second. "mixamorig:LeftUpLeg"
// becomes "leftupleg", which the alias table maps to LeftUpperLeg; "LeftUpLeg_end" becomes
// "leftuplegend" and is no alias. On false, out is left untouched.
bool RoleForName(std::string_view rawName, HumanBodyBones& out) {
  const std::string n = NormalizeBoneName(rawName);
  const std::array<std::string, kHumanBoneCount>& roles = NormalizedRoleNames();
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (n == roles[static_cast<size_t>(i)]) {
      out = static_cast<HumanBodyBones>(i);
      return true;
    }
  }
  for (const Alias& a : kAliases) {
    if (n == a.name) {
      out = a.bone;
      return true;
    }
  }
  return false;
}

// Depth first, each parent before its children, and without t itself. This order decides which
// bone Bind takes when two have names for the same role.
void CollectDescendants(Transform* t, std::vector<Transform*>& out) {
  for (Transform* c : t->children()) {
    out.push_back(c);
    CollectDescendants(c, out);
  }
}

}  // namespace

// Maps bone roles to transforms, first from the explicit humanBones entries, then by name for the
// roles still open, and records the rest pose from the transforms as they stand now. Calling it
// while the rig is posed therefore makes that pose the rest pose.
void AnimatorRuntime::Bind() {
  bound = true;
  bones = {};
  mappedMask = 0;
  Transform* root = owner.transform();
  if (!root) return;
  uint32_t explicitMask = 0;
  for (size_t i = 0; i < owner.humanBones.size(); ++i) {
    const HumanBone& hb = owner.humanBones[i];
    const int role = static_cast<int>(hb.bone);
    // Rejects roles outside the table before they are used as an array index and a shift count.
    if (role < 0 || role >= kHumanBoneCount) continue;
    // An empty path counts as missing and is reported; it does not stand for the root.
    Transform* t = hb.path.empty() ? nullptr : root->Find(hb.path);
    if (!t) {
      WarnOnce("b:" + std::to_string(i), "humanBones/" + std::to_string(i) + ": no transform at path \"" +
                                             hb.path + "\" for " + HumanBoneName(hb.bone));
      continue;
    }
    // When two entries name the same role, the later one replaces the earlier.
    bones[static_cast<size_t>(role)] = t;
    explicitMask |= 1u << role;
  }
  std::vector<Transform*> all;
  CollectDescendants(root, all);
  for (Transform* t : all) {
    HumanBodyBones role;
    if (!RoleForName(t->name(), role)) continue;
    const size_t r = static_cast<size_t>(role);
    if ((explicitMask & (1u << r)) || bones[r].get()) continue;  // explicit entries and the first match win
    bones[r] = t;
  }
  // Assumed true until a required bone turns out to be missing; missing optional bones only stay
  // out of mappedMask.
  human = true;
  const Quaternion rootRot = root->rotation();
  const Vector3 rootForward = rootRot * Vector3::forward;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    Transform* t = bones[static_cast<size_t>(i)].get();
    if (!t) {
      if (IsRequiredHumanBone(static_cast<HumanBodyBones>(i))) human = false;
      continue;
    }
    mappedMask |= 1u << i;
    restRotation[static_cast<size_t>(i)] = t->localRotation();
    restPosition[static_cast<size_t>(i)] = t->localPosition();
    // The object's forward direction expressed in the bone's own axes at rest. Multiplying it by
    // the bone's rotation later gives where the bone "looks", however the rig orients its joints:
    // a bone that rests a quarter turn about the up axis stores a sideways axis.
    lookAxis[static_cast<size_t>(i)] = Quaternion::Inverse(t->rotation()) * rootForward;
  }
  humanScale = 1;
  if (Transform* hips = Bone(HumanBodyBones::Hips)) {
    // Height of the hips above the root along the root's own up axis, scaled back to world size. A
    // local height of 0.5 under a vertical scale of 2 gives 1.
    const float h = root->InverseTransformPoint(hips->position()).y * root->lossyScale().y;
    // Hips at or below the root, or a NaN height, leave the scale at 1, so it is never zero or
    // negative.
    if (h > 1e-4f) humanScale = h;
  }
}

// ------------------------------------------------------------ parameters

void Animator::SetFloat(std::string_view name, float value) {
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Float, "SetFloat");
  if (i < 0) return;
  // The parameter keeps its previous value when the new one is refused.
  if (!std::isfinite(value)) {
    rt_->WarnOnce("nan:" + std::string(name),
                  "SetFloat: refusing a value that is not finite for \"" + std::string(name) + "\"");
    return;
  }
  rt_->values[static_cast<size_t>(i)].f = value;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Float, "SetFloat");
  if (i < 0) return;
  // A NaN let in here would stick, since the damped value and its velocity are the input of the
  // next call.
  if (!std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)) {
    rt_->WarnOnce("nan:" + std::string(name),
                  "SetFloat: refusing a value that is not finite for \"" + std::string(name) + "\"");
    return;
  }
  ParameterValue& p = rt_->values[static_cast<size_t>(i)];
  // No damping: the value jumps to the target, and the velocity is cleared so that a later damped
  // call starts from rest.
  if (dampTime <= 0) {
    p.f = value;
    p.dampVelocity = 0;
    return;
  }
  // The current value and dampVelocity carry the smoothing from call to call, so each call
  // advances it by deltaTime; calling twice in a frame with the full frame time moves it twice as
  // far in time.
  p.f = Mathf::SmoothDamp(p.f, value, p.dampVelocity, dampTime, Mathf::Infinity, deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
  // Looking up a parameter can rebuild the runtime even from a const getter, because constness
  // does not reach through the pointer.
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Float, "GetFloat");
  return i < 0 ? 0.0f : rt_->values[static_cast<size_t>(i)].f;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Bool, "SetBool");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Bool, "GetBool");
  return i >= 0 && rt_->values[static_cast<size_t>(i)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Int, "SetInteger");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].i = value;
}

int Animator::GetInteger(std::string_view name) const {
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Int, "GetInteger");
  return i < 0 ? 0 : rt_->values[static_cast<size_t>(i)].i;
}

// Triggers and bools share the same stored switch, so SetBool(name, false) clears a trigger and
// GetBool reads whether one is set.
void Animator::SetTrigger(std::string_view name) {
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Trigger, "SetTrigger");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = rt_->ParameterIndex(name, AnimatorControllerParameterType::Trigger, "ResetTrigger");
  if (i >= 0) rt_->values[static_cast<size_t>(i)].b = false;
}

// Gives no warning for an unknown name, unlike the getters, so it suits probing for optional
// parameters.
bool Animator::HasParameter(std::string_view name) const {
  rt_->SyncController();
  return rt_->built && rt_->built->FindParameter(name) >= 0;
}

int Animator::parameterCount() const {
  rt_->SyncController();
  return rt_->built ? static_cast<int>(rt_->built->parameters.size()) : 0;
}

// ------------------------------------------------------------ layers and states

int Animator::layerCount() const {
  rt_->SyncController();
  return static_cast<int>(rt_->layers.size());
}

// An index out of range gives an empty name without a warning.
std::string Animator::GetLayerName(int layer) const {
  rt_->SyncController();
  if (layer < 0 || layer >= static_cast<int>(rt_->layers.size())) return {};
  return rt_->built->layers[static_cast<size_t>(layer)].name;
}

// Exact, case-sensitive match; the first of several layers with the same name wins, and -1 means
// none.
int Animator::GetLayerIndex(std::string_view name) const {
  rt_->SyncController();
  if (!rt_->built) return -1;
  for (size_t i = 0; i < rt_->built->layers.size(); ++i)
    if (rt_->built->layers[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // Layer 0 is left alone without a warning, as the base always plays at full weight.
  if (rt_->LayerIndex(layer, "SetLayerWeight") < 0 || layer == 0) return;
  if (!std::isfinite(weight)) return;
  rt_->layers[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
  if (rt_->LayerIndex(layer, "GetLayerWeight") < 0) return 0;
  return rt_->layers[static_cast<size_t>(layer)].weight;
}

namespace {
// Describes one playback of a layer; the layer must be valid and a controller built. It uses
// rt.clips as scratch space, so anything FlattenMotion left there before is lost.
AnimatorStateInfo MakeInfo(AnimatorRuntime& rt, int layer, const StatePlayback& p) {
  AnimatorStateInfo info;
  const AnimatorControllerLayer& L = rt.built->layers[static_cast<size_t>(layer)];
  info.layerName = L.name;
  info.speedMultiplier = rt.owner.speed;
  // Without a state only the layer name and the animator's speed are filled in.
  if (p.state < 0) return info;
  const AnimatorState& s = L.states[static_cast<size_t>(p.state)];
  info.name = s.name;
  info.tag = s.tag;
  info.normalizedTime = static_cast<float>(p.normalizedTime);
  info.length = rt.StateLength(s);
  info.speed = rt.StateSpeed(s);
  rt.clips.clear();
  rt.FlattenMotion(s.motion, 1);
  const AnimationClip* dominant = nullptr;
  float best = -1;
  // Picks the heaviest clip of a blend to answer whether the state loops. Weights 0.3 and 0.7
  // choose the second; equal weights keep the first. Starting at -1 lets a clip of weight 0 be
  // chosen, and a motion without clips leaves dominant null.
  for (const ClipWeight& c : rt.clips)
    if (c.weight > best) {
      best = c.weight;
      dominant = c.clip;
    }
  info.loop = rt.StateLoops(s, dominant);
  return info;
}
}  // namespace

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (rt_->LayerIndex(layer, "GetCurrentAnimatorStateInfo") < 0) return {};
  return MakeInfo(*rt_, layer, rt_->layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (rt_->LayerIndex(layer, "GetNextAnimatorStateInfo") < 0) return {};
  const LayerRuntime& L = rt_->layers[static_cast<size_t>(layer)];
  // Outside a transition there is no next state, so only the layer name is filled in.
  if (!L.inTransition) {
    AnimatorStateInfo info;
    info.layerName = rt_->built->layers[static_cast<size_t>(layer)].name;
    return info;
  }
  return MakeInfo(*rt_, layer, L.next);
}

bool Animator::IsInTransition(int layer) const {
  if (rt_->LayerIndex(layer, "IsInTransition") < 0) return false;
  return rt_->layers[static_cast<size_t>(layer)].inTransition;
}

// A negative layer is simply false here; it does not search all layers as Play does. Nothing is
// logged.
bool Animator::HasState(int layer, std::string_view stateName) const {
  rt_->SyncController();
  if (!rt_->built || layer < 0 || layer >= static_cast<int>(rt_->built->layers.size())) return false;
  return rt_->built->layers[static_cast<size_t>(layer)].FindState(stateName) >= 0;
}

// Switches to a state at once, dropping a transition in progress. A time that is not finite means
// "not given": the state carries on from where it is if it is already current, else starts at 0.
// With "Run" current at 0.4, a NaN time keeps 0.4, while 0 restarts it.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  const int s = rt_->ResolveState(stateName, layer, "Play");
  if (s < 0) return;
  LayerRuntime& L = rt_->layers[static_cast<size_t>(layer)];
  double t = 0;
  if (std::isfinite(normalizedTime)) {
    t = static_cast<double>(normalizedTime);
  } else if (L.current.state == s) {
    t = L.current.normalizedTime;
  }
  L.current = StatePlayback{s, t, t};
  L.next = StatePlayback{};
  L.inTransition = false;
}

// The duration is a fraction of the current state's length and the offset a fraction of the
// target's: 0.25 while leaving a 2-second state blends over 0.5 seconds. Without a current state
// the length is 0, and so is the duration for a finite fraction.
void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
  const int s = rt_->ResolveState(stateName, layer, "CrossFade");
  if (s < 0) return;
  const LayerRuntime& L = rt_->layers[static_cast<size_t>(layer)];
  const auto& states = rt_->built->layers[static_cast<size_t>(layer)].states;
  const float sourceLength =
      L.current.state >= 0 ? rt_->StateLength(states[static_cast<size_t>(L.current.state)]) : 0;
  const float offset = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.0f;
  // With 0.0f as its first argument, std::max also turns a NaN duration into 0, because the
  // comparison with NaN is false.
  rt_->BeginTransition(layer, s, std::max(0.0f, normalizedTransitionDuration) * sourceLength, offset);
}

// Here both times are in seconds. The offset is converted to a fraction of the target state's
// length, so starting 0.5 seconds into a 2-second state passes 0.25.
void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
  const int s = rt_->ResolveState(stateName, layer, "CrossFadeInFixedTime");
  if (s < 0) return;
  const auto& states = rt_->built->layers[static_cast<size_t>(layer)].states;
  const float destLength = rt_->StateLength(states[static_cast<size_t>(s)]);
  // The length check avoids dividing by zero for a state without duration, which then starts at 0.
  const float offset = std::isfinite(fixedTimeOffset) && destLength > 0 ? fixedTimeOffset / destLength : 0.0f;
  rt_->BeginTransition(
      layer, s, std::isfinite(fixedTransitionDuration) ? std::max(0.0f, fixedTransitionDuration) : 0.0f,
      offset);
}

// Needed after the skeleton or humanBones change, since the bone table is otherwise reused. It
// binds at once rather than at the next use, and restarts the layers while keeping the parameters.
void Animator::Rebind() {
  rt_->bound = false;
  rt_->Bind();
  rt_->ResetLayers();
}

// ------------------------------------------------------------ root motion and humanoid

Vector3 Animator::deltaPosition() const {
  return rt_->deltaPosition;
}
Quaternion Animator::deltaRotation() const {
  return rt_->deltaRotation;
}
Vector3 Animator::rootPosition() const {
  // The delta is added in world axes, so it must not be rotated by the object again.
  return transform()->position() + rt_->deltaPosition;
}
Quaternion Animator::rootRotation() const {
  // Multiplied on the right, the delta turns in the object's own frame; normalising keeps rounding
  // errors from building up.
  return (transform()->rotation() * rt_->deltaRotation).normalized();
}

bool Animator::isHuman() const {
  // The result is written by Bind, so the skeleton has to be bound before it is read.
  rt_->EnsureBound();
  return rt_->human;
}

float Animator::humanScale() const {
  rt_->EnsureBound();
  return rt_->humanScale;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  rt_->EnsureBound();
  const int i = static_cast<int>(bone);
  // A role outside the table gives null, the same answer as a role the rig has no bone for, so
  // callers must check.
  if (i < 0 || i >= kHumanBoneCount) return nullptr;
  return rt_->bones[static_cast<size_t>(i)].get();
}

// An explicitly set position wins; otherwise the hips stand for the body, and the object itself
// when the rig has no hips.
Vector3 Animator::bodyPosition() const {
  if (rt_->bodyPositionSet) return rt_->bodyPosition;
  Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
  return hips ? hips->position() : transform()->position();
}

void Animator::SetBodyPosition(Vector3 position) {
  if (!position.IsFinite()) return;
  rt_->bodyPosition = position;
  rt_->bodyPositionSet = true;
}

Quaternion Animator::bodyRotation() const {
  if (rt_->bodyRotationSet) return rt_->bodyRotation;
  Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
  return hips ? hips->rotation() : transform()->rotation();
}

void Animator::SetBodyRotation(Quaternion rotation) {
  if (!rotation.IsFinite()) return;
  // Callers may pass a rotation that is not unit length; it is normalised before it is stored.
  rt_->bodyRotation = Quaternion::NormalizeSafe(rotation);
  rt_->bodyRotationSet = true;
}

// ------------------------------------------------------------ IK goals

namespace {
// Keeps any value inside the goal array. A negative one becomes huge when cast to size_t and lands
// on the last goal too.
size_t GoalIndex(AvatarIKGoal g) {
  return std::min(static_cast<size_t>(g), static_cast<size_t>(kIKGoalCount - 1));
}
// RightHand leaves the switch for the final return, which also serves values outside the enum.
HumanBodyBones GoalBone(AvatarIKGoal g) {
  switch (g) {
    case AvatarIKGoal::LeftFoot:
      return HumanBodyBones::LeftFoot;
    case AvatarIKGoal::RightFoot:
      return HumanBodyBones::RightFoot;
    case AvatarIKGoal::LeftHand:
      return HumanBodyBones::LeftHand;
    case AvatarIKGoal::RightHand:
      break;
  }
  return HumanBodyBones::RightHand;
}
}  // namespace

// Stores the target only; its pull is set separately through SetIKPositionWeight.
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
  if (!position.IsFinite()) return;
  auto& g = rt_->goals[GoalIndex(goal)];
  g.position = position;
  g.positionSet = true;
}

void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
  if (!rotation.IsFinite()) return;
  auto& g = rt_->goals[GoalIndex(goal)];
  g.rotation = Quaternion::NormalizeSafe(rotation);
  g.rotationSet = true;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (std::isfinite(weight)) rt_->goals[GoalIndex(goal)].positionWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (std::isfinite(weight)) rt_->goals[GoalIndex(goal)].rotationWeight = Mathf::Clamp01(weight);
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  const auto& g = rt_->goals[GoalIndex(goal)];
  // During the IK pass the stored goal is returned even if no caller has set it. Outside the pass
  // an unset goal reads as the bone's present position, or the object's when the bone is missing.
  if (g.positionSet || rt_->inIKPass) return g.position;
  Transform* b = GetBoneTransform(GoalBone(goal));
  return b ? b->position() : transform()->position();
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
  const auto& g = rt_->goals[GoalIndex(goal)];
  // Same rule as for the position, but tracked by its own flag, so a goal can have one set without
  // the other.
  if (g.rotationSet || rt_->inIKPass) return g.rotation;
  Transform* b = GetBoneTransform(GoalBone(goal));
  return b ? b->rotation() : transform()->rotation();
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  return rt_->goals[GoalIndex(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
  return rt_->goals[GoalIndex(goal)].rotationWeight;
}

void Animator::SetLookAtPosition(Vector3 position) {
  if (position.IsFinite()) rt_->lookAtPosition = position;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
  // Clamps to 0..1 and replaces a value that is not finite: 1.5 becomes 1, while a NaN head weight
  // becomes 1 and a NaN overall weight 0.
  auto clean = [](float v, float fallback) { return std::isfinite(v) ? Mathf::Clamp01(v) : fallback; };
  rt_->lookWeight = clean(weight, 0);
  rt_->lookBody = clean(bodyWeight, 0);
  rt_->lookHead = clean(headWeight, 1);
  rt_->lookEyes = clean(eyesWeight, 0);
  rt_->lookClamp = clean(clampWeight, 0.5f);
}

}  // namespace vesk
