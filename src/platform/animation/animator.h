#pragma once
// The Animator: runs an animator controller on a humanoid skeleton. Each frame
// (or fixed step, in physics mode) the animation subsystem advances its state
// machines, samples the clips onto the mapped bones, calls clip events by
// name, runs the root-motion pass and the IK pass (limb goals and look-at).
//
// Bones: `humanBones` maps roles to paths below the animated object; roles it
// leaves out are found by name among the object's descendants ("Hips",
// "LeftUpperArm", also "mixamorig:LeftUpperArm" or "Left Upper Arm").
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/animator_state_info.h"
#include "platform/animation/human_body_bones.h"
#include "platform/animation/human_bone.h"
#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

/// When an animator is evaluated.
enum class AnimatorUpdateMode {
  Normal,          ///< once per frame after Update, with the scaled frame time
  AnimatePhysics,  ///< in every fixed step after FixedUpdate, with the fixed step time
  UnscaledTime,    ///< once per frame, with the unscaled frame time (menus in pause)
};

struct AnimatorRuntime;

class Animator : public Behaviour {
  VESK_COMPONENT(Animator, Behaviour)

 public:
  /// A fresh animator with no controller.
  Animator();
  ~Animator() override;
  /// Registers the scene-file fields and the by-name method "Rebind".
  static void Reflect(TypeBuilder<Animator>& t);

  // ---- tuning, written by scene files ----
  /// The controller run (JSON asset under assets/animation/); none leaves the bones alone.
  std::shared_ptr<AnimatorController> controller;
  /// Moves the object by the clips' root motion when no component handles OnAnimatorMove.
  bool applyRootMotion = false;
  /// When the animator is evaluated; game code may switch it at any time.
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  /// Playback speed multiplier of every layer (1 = authored speed).
  float speed = 1;
  /// Explicit bone map; roles it leaves out are found by bone name.
  std::vector<HumanBone> humanBones;
  /// Keep the states and their times when switched off and on again (else they restart at the default
  /// states).
  bool keepAnimatorStateOnDisable = false;

  // ---- parameters ----
  /// Sets a float parameter; an unknown name logs a warning once and is ignored.
  void SetFloat(std::string_view name, float value);
  /// Moves a float parameter toward `value`, reaching it in about `dampTime` seconds
  /// (critically damped, no overshoot); call once per frame with that frame's `deltaTime`.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  /// A float parameter's value (0 for an unknown name).
  float GetFloat(std::string_view name) const;
  /// Sets a bool parameter.
  void SetBool(std::string_view name, bool value);
  /// A bool parameter's value (false for an unknown name).
  bool GetBool(std::string_view name) const;
  /// Sets an int parameter.
  void SetInteger(std::string_view name, int value);
  /// An int parameter's value (0 for an unknown name).
  int GetInteger(std::string_view name) const;
  /// Sets a trigger: it stays set until a transition that tests it fires (and consumes it) or ResetTrigger.
  void SetTrigger(std::string_view name);
  /// Clears a trigger.
  void ResetTrigger(std::string_view name);
  /// True when the controller has a parameter of that name (any kind); never logs.
  bool HasParameter(std::string_view name) const;
  /// Number of parameters of the controller.
  int parameterCount() const;

  // ---- layers and states ----
  /// Number of layers of the controller (0 without one).
  int layerCount() const;
  /// Name of a layer ("" for a bad index).
  std::string GetLayerName(int layer) const;
  /// Index of the layer with that name, or -1.
  int GetLayerIndex(std::string_view name) const;
  /// Sets a layer's weight, clamped to [0, 1]; the base layer always weighs 1.
  void SetLayerWeight(int layer, float weight);
  /// A layer's current weight (0 for a bad index).
  float GetLayerWeight(int layer) const;
  /// The state a layer is in (the source state during a transition).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state a layer is fading into (empty when not in transition).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  /// True while the layer cross-fades between two states.
  bool IsInTransition(int layer) const;
  /// True when the layer has a state of that name.
  bool HasState(int layer, std::string_view stateName) const;
  /// Jumps to a state at once, cancelling any transition. layer -1: the first layer with that state.
  /// normalizedTime -infinity: keep the time if already in that state, else start from 0.
  void Play(std::string_view stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  /// Cross-fades into a state over `normalizedTransitionDuration` of the current state's length;
  /// the destination starts at `normalizedTimeOffset` (-infinity: 0).
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                 float normalizedTimeOffset = -std::numeric_limits<float>::infinity());
  /// Cross-fades into a state over `fixedTransitionDuration` seconds; the destination starts
  /// `fixedTimeOffset` seconds in.
  void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                            float fixedTimeOffset = 0);
  /// Re-reads the bone map and the skeleton's rest pose and restarts every layer at its default state.
  void Rebind();
  /// Evaluates the animator by `deltaTime` seconds now (normally the animation subsystem does this).
  void Evaluate(float deltaTime);

  // ---- root motion ----
  /// World-space move of the root in the last evaluation, metres.
  Vector3 deltaPosition() const;
  /// Turn of the root in the last evaluation (in the object's frame).
  Quaternion deltaRotation() const;
  /// Where root motion puts the object this evaluation: position + deltaPosition.
  Vector3 rootPosition() const;
  /// The object's rotation after this evaluation's root turn.
  Quaternion rootRotation() const;

  // ---- humanoid ----
  /// True when every required bone role is mapped.
  bool isHuman() const;
  /// Height of the hips above the object at rest times the object's scale, metres (1 without hips).
  float humanScale() const;
  /// The transform playing a bone role; null for a role the skeleton does not have.
  Transform* GetBoneTransform(HumanBodyBones bone) const;
  /// World position of the body (the hips) in the animated pose; in the IK pass, as moved by SetBodyPosition.
  Vector3 bodyPosition() const;
  /// Moves the body (the hips) to a world position; takes effect in the IK pass.
  void SetBodyPosition(Vector3 position);
  /// World rotation of the body (the hips).
  Quaternion bodyRotation() const;
  /// Turns the body (the hips) to a world rotation; takes effect in the IK pass.
  void SetBodyRotation(Quaternion rotation);

  // ---- IK (set in OnAnimatorIK; goals and weights start each pass at the animated pose and 0) ----
  /// World position the limb's end is pulled toward.
  void SetIKPosition(AvatarIKGoal goal, Vector3 position);
  /// World rotation the limb's end is turned toward.
  void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
  /// 0 keeps the animated position, 1 reaches the goal.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  /// 0 keeps the animated rotation, 1 takes the goal's.
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  /// The goal's position: the animated one until SetIKPosition in this pass.
  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  /// The goal's rotation: the animated one until SetIKRotation in this pass.
  Quaternion GetIKRotation(AvatarIKGoal goal) const;
  /// The goal's position weight set in this pass (0..1).
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  /// The goal's rotation weight set in this pass (0..1).
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  /// World point the head (and body) turn toward.
  void SetLookAtPosition(Vector3 position);
  /// Look-at weights, each 0..1: overall, the spine's share, the head's, the eyes' (no eye bones: unused),
  /// and the clamp (0: free, 1: no turn; 0.5 allows 90 degrees off the body's forward).
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                       float clampWeight = 0.5f);

 protected:
  /// Joins the animation subsystem (and restarts the layers unless keepAnimatorStateOnDisable).
  void OnEnable() override;
  /// Leaves the animation subsystem: the bones keep their last pose.
  void OnDisable() override;

 private:
  friend class AnimationSubsystem;
  friend struct AnimatorRuntime;
  std::unique_ptr<AnimatorRuntime> rt_;
};

}  // namespace vesk

VESK_ENUM(vesk::AnimatorUpdateMode, "Normal", "AnimatePhysics", "UnscaledTime")
