#pragma once
// Foot placement on uneven ground, on the player character. In each IK pass
// it feels for the ground under each foot with a sphere cast, puts the foot
// on what it found (raised by the lift the animation gives it, tilted to the
// slope), and lowers the body when one foot stands lower than the other so
// both can reach. It can also press the root onto the ground. The character
// switches its modes every frame: the feet fade out while airborne, driving,
// dead or rolling, and the body is not lowered while crouching or airborne.
#include <string>

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/raycast_hit.h"

namespace vesk {

class Animator;
class Transform;

class VeskFootPlacement : public Behaviour {
  VESK_COMPONENT(VeskFootPlacement, Behaviour)

 public:
  /// Registers the tuning fields, the state the IK pass keeps and the by-name methods.
  static void Reflect(TypeBuilder<VeskFootPlacement>& t);
  /// The foot casts and the root's ground probe in the debug view, as the IK pass casts them.
  void OnDrawGizmos(DebugDraw& draw) const override;

  /// Body lowering is blocked; set by the character when it leaves the ground, cleared by DisableBlock.
  bool BlockBodyPositioning = false;

  // ---- feet ----
  /// Apply the foot goals at all; scene data.
  bool EnableFootPlacement = true;
  /// Editor display only; scene data.
  bool AdvancedMode = false;
  /// What counts as ground; an empty mask becomes "Default" at start; scene data.
  LayerMask GroundLayers;
  /// Length of the foot casts, metres; scene data.
  float RaycastMaxDistance = 2;
  /// How far above the foot the casts start, and the highest ground that may take a foot, metres; scene data.
  float RaycastHeight = 1;
  /// Height of the ankle above the sole, metres; scene data.
  float FootHeight = 0.08f;
  /// Ground higher than this above the root is not stepped on, metres; scene data.
  float MaxStepHeight = 0.6f;
  /// Take each foot's lift from the animated pose (else from two animation parameters); scene data.
  bool UseDynamicFootPlacing = true;
  /// Float animation parameters giving the lifts when UseDynamicFootPlacing is off; scene data.
  std::string LeftFootHeightCurveName = "LeftFootHeight";
  std::string RightFootHeightCurveName = "RightFootHeight";
  /// Foot IK wanted: the transition weight fades toward 1 (or 0); written by the character each frame.
  bool SmoothIKTransition = true;
  /// Scale from the animated lift to the foot's lift; scene data.
  float FootHeightMultiplier = 0.6f;
  /// Overall weight of the foot goals and the tilt; scene data.
  float GlobalWeight = 1;
  /// Lift of each foot above the ground, metres; written by the IK pass.
  float LeftFootHeightFromGround = 0;
  float RightFootHeightFromGround = 0;
  /// Weight of each foot's tilt; written by the IK pass.
  float LeftFootRotationWeight = 0;
  float RightFootRotationWeight = 0;
  /// Radius of the foot casts, metres; scene data.
  float radius = 0.1f;

  // ---- body ----
  /// Lower the body toward the lower foot; written by the character each frame.
  bool EnableDynamicBodyPlacing = true;
  /// Rate of the body's height changes; scene data.
  float UpAndDownForce = 10;
  /// The body is lowered at most this much, metres; scene data.
  float MaxBodyCrouchHeight = 0.65f;
  /// Compute the body position but leave applying it to another component; scene data.
  bool JustCalculateBodyPosition = false;
  /// Press the root onto the ground; scene data.
  bool KeepCharacterOnGround = false;
  /// Start height and length of the probe under the root, metres; scene data.
  float RaycastDistanceToGround = 1.2f;
  /// How far below the ground point the root is held, metres; scene data.
  float BodyHeightPosition = 0.01f;
  /// Rate of the root's height changes; scene data.
  float Force = 10;
  /// The root probe found ground; written by the IK pass.
  bool TheresGroundBelow = false;
  /// Radius of the root probe, metres; scene data.
  float GroundCheckRadius = 0.1f;
  /// Body height applied in the last pass; written by the IK pass.
  float LastBodyPositionY = 0;
  /// The body position computed in the last pass; written by the IK pass.
  Vector3 NewAnimationBodyPosition;
  /// The animated body height of this pass; written by the IK pass.
  float Animation_Y_BodyPosition = 0;

  /// Finds the feet and creates the ground markers and tilt markers (start-up).
  void GetFootPlacementDependencies();
  /// Runs by name 0.1 s after start-up: the ground markers start at the feet.
  void StartFootPlacement();
  /// Feet: lifts, ground casts, tilt, smoothing and weights.
  void FootPlacementPositions();
  /// Body: the root probe, pressing the root down, lowering the body.
  void BodyPlacement();
  /// Lets the body be lowered again, starting from the animated height. Runs by name.
  void DisableBlock();
  /// The body position computed in the last pass (for another component's body placement).
  Vector3 GetCalculatedAnimatorCenterOfMass() const { return NewAnimationBodyPosition; }

  /// How much the body is lowered (0 or negative), metres.
  float bodyPositionOffset() const { return BodyPositionOffset; }
  /// The fading weight of the foot goals.
  float transitionWeight() const { return TransitionIKtoFKWeight; }

 protected:
  /// Schedules StartFootPlacement, then finds the feet.
  void Start() override;
  /// The IK pass of the character's animator (layer 0 only).
  void OnAnimatorIK(int layerIndex) override;

 private:
  bool Started = false;
  Ref<Animator> anim;
  RaycastHit LeftHitPlaceBase, RightHitPlaceBase;
  Ref<Transform> RightFootPlaceBase, LeftFootPlaceBase;
  Vector3 SmothedLeftFootPosition, SmothedRightFootPosition;
  Quaternion SmothedLeftFootRotation = Quaternion::identity();
  Quaternion SmothedRightFootRotation = Quaternion::identity();
  Ref<Transform> LeftFoot, RightFoot;
  Ref<Transform> LeftFootBase_UP, RightFootBase_UP;
  float LeftFootHeight = 0, RightFootHeight = 0;
  float AnimationLeftFootPositionY = 0, AnimationRightFootPositionY = 0;
  float TransitionIKtoFKWeight = 0;
  bool LeftHit = false, RightHit = false;
  float MinBodyHeightPosition = 0.005f;
  float MaxBodyPositionHeight = 1.0f;
  RaycastHit HitGroundBodyPlacement;
  float BodyPositionOffset = 0;
  float GroundAngle = 0;

  Transform* CreateMarker(const char* name, Transform* at);
};

}  // namespace vesk
