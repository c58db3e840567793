#pragma once
// Private state of an Animator: the bound skeleton, parameter values, the
// playback of each layer and the scratch pose of an evaluation. Only the
// animation module's .cpp files include this.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator.h"
#include "platform/animation/ik_solver.h"
#include "platform/core/object.h"

namespace vesk {

/// Where one state of a layer is in its timeline.
struct StatePlayback {
  int state = -1;
  double normalizedTime = 0;  // double: a looping state may run for hours
  double previousNormalizedTime = 0;
};

/// One clip of a state flattened out of its blend tree.
struct ClipWeight {
  const AnimationClip* clip = nullptr;
  float weight = 0;
  float timeScale = 1;  // product of the blend-tree time scales above it
};

struct LayerRuntime {
  StatePlayback current;
  StatePlayback next;
  bool inTransition = false;
  float transitionDuration = 0;  // seconds
  float transitionElapsed = 0;   // seconds
  float weight = 1;
};

struct ParameterValue {
  float f = 0;
  int i = 0;
  bool b = false;
  float dampVelocity = 0;  // carried between damped SetFloat calls
};

/// A pose being blended: per bone role, summed weighted rotations and positions.
struct PoseAccumulator {
  std::array<Quaternion, kHumanBoneCount> rotation;
  std::array<Vector3, kHumanBoneCount> position;
  std::array<float, kHumanBoneCount> rotationWeight;
  std::array<float, kHumanBoneCount> positionWeight;
  Vector3 rootPosition;
  Quaternion rootRotation;
  float rootWeight = 0;

  void Clear();
  void ClearBones();
  void AddRotation(int bone, Quaternion q, float w);
  void AddRoot(const RootMotionDelta& d, float w);
};

struct IKGoalState {
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  float positionWeight = 0;
  float rotationWeight = 0;
  bool positionSet = false;
  bool rotationSet = false;
};

struct PendingEvent {
  std::string function;
  Value argument;
};

struct AnimatorRuntime {
  explicit AnimatorRuntime(Animator& a) : owner(a) {}

  Animator& owner;

  // ---- skeleton ----
  bool bound = false;
  bool human = false;
  float humanScale = 1;
  std::array<Ref<Transform>, kHumanBoneCount> bones;
  std::array<Quaternion, kHumanBoneCount> restRotation;
  std::array<Vector3, kHumanBoneCount> restPosition;
  std::array<Vector3, kHumanBoneCount> lookAxis;  // bone-local axis that faced the object's forward at rest
  uint32_t mappedMask = 0;

  // ---- controller ----
  const AnimatorController* built = nullptr;
  std::shared_ptr<AnimatorController> held;  // keeps `built` alive while it runs
  std::vector<ParameterValue> values;
  std::vector<LayerRuntime> layers;
  std::set<std::string, std::less<>> warned;

  // ---- this evaluation ----
  PoseAccumulator layerPose;
  std::array<Quaternion, kHumanBoneCount> pose;
  std::array<Vector3, kHumanBoneCount> posePosition;
  Vector3 rootDeltaLocal;
  Quaternion rootDeltaRotation = Quaternion::identity();
  float rootCoverage = 0;
  bool sampling = true;   // the layer being updated shows its pose
  float layerWeight = 1;  // the weight of the layer being updated
  Vector3 deltaPosition;
  Quaternion deltaRotation = Quaternion::identity();
  std::vector<ClipWeight> clips;     // flattened motion scratch
  std::vector<float> blendScratch;   // blend-tree weight stack
  std::vector<PendingEvent> events;  // clip events crossed this evaluation
  std::vector<Ref<Component>> handlerScratch;

  // ---- IK pass ----
  bool inIKPass = false;
  std::array<IKGoalState, kIKGoalCount> goals;
  Vector3 lookAtPosition;
  float lookWeight = 0, lookBody = 0, lookHead = 1, lookEyes = 0, lookClamp = 0.5f;
  bool bodyPositionSet = false;
  Vector3 bodyPosition;
  bool bodyRotationSet = false;
  Quaternion bodyRotation = Quaternion::identity();

  // animator.cpp
  void WarnOnce(const std::string& key, const std::string& message);
  std::string Who() const;
  void Bind();
  void EnsureBound() {
    if (!bound) Bind();
  }
  /// Builds parameters and layers when the controller changed; false without one.
  bool SyncController();
  void ResetLayers();
  int ParameterIndex(std::string_view name, AnimatorControllerParameterType type, const char* what);
  int LayerIndex(int layer, const char* what);
  int ResolveState(std::string_view stateName, int& layer, const char* what);

  // animator_state_machine.cpp
  void FlattenMotion(const Motion& m, float weight, float timeScale = 1);
  /// Seconds per pass of the motion flattened into `clips`.
  float FlattenedLength() const;
  float MotionLength(const Motion& m);
  float StateLength(const AnimatorState& s);
  float StateSpeed(const AnimatorState& s) const;
  bool StateLoops(const AnimatorState& s, const AnimationClip* clip) const;
  void UpdateLayers(float dt);
  void AdvanceState(int layerIndex, StatePlayback& p, float dt, float stateWeight, bool collectEvents);
  void SampleState(int layerIndex, const StatePlayback& p, float stateWeight);
  void SampleClips(int layerIndex, const AnimatorState& s, const StatePlayback& p, float stateWeight);
  bool TryTransitions(int layerIndex);
  bool Passes(const AnimatorStateTransition& t, const StatePlayback& p);
  void Fire(int layerIndex, const AnimatorStateTransition& t);
  void BeginTransition(int layerIndex, int destination, float durationSeconds, float offset);
  void MergeLayer(int layerIndex, float weight);
  void ApplyPose();

  // animator_passes.cpp
  void DispatchEvents();
  void RootMotionPass();
  void IKPass();
  void SolveIK();
  Transform* Bone(HumanBodyBones b) const { return bones[static_cast<size_t>(b)].get(); }
};

}  // namespace vesk
