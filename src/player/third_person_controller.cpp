// The character's data model, start-up, its two drivers, the locomotion lock
// and the entry points called by name.
#include "player/third_person_controller.h"

#include <string>

#include "camera/cam_pivot_controller.h"
#include "combat/vesk_foot_placement.h"
#include "combat/weapon.h"
#include "combat/weapon_aim_rotation_center.h"
#include "hud/game_manager_and_ui.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "player/advanced_ragdoll_controller.h"
#include "player/third_person_animation.h"
#include "vehicles/vehicle.h"

namespace vesk {

VESK_REGISTER(ThirdPersonController)

void ThirdPersonController::Reflect(TypeBuilder<ThirdPersonController>& t) {
  t.Purpose("The player character: state, input, locomotion, weapons, driving and death.");
  using C = ThirdPersonController;
  t.Hidden(VESK_MEMBER(C, Game))
      .Hidden(VESK_MEMBER(C, anim))
      .Hidden(VESK_MEMBER(C, rb))
      .Hidden(VESK_MEMBER(C, MyCamera));
  t.Hidden(VESK_MEMBER(C, MyPivotCamera));
  t.Hidden(VESK_MEMBER(C, advancedRagdollController));
  t.Hidden(VESK_MEMBER(C, FootPlacerIK));

  t.Group("Movement Settings")
      .Field(VESK_MEMBER(C, Speed))
      .Field(VESK_MEMBER(C, RotationSpeed))
      .Field(VESK_MEMBER(C, JumpForce))
      .Field(VESK_MEMBER(C, AirInfluenceControll))
      .Field(VESK_MEMBER(C, CurvedMovement))
      .Field(VESK_MEMBER(C, BodyInclination))
      .Field(VESK_MEMBER(C, RootMotion))
      .Field(VESK_MEMBER(C, RootMotionSpeed))
      .Field(VESK_MEMBER(C, RootMotionRotation))
      .Hidden(VESK_MEMBER(C, DirectionTransform))
      .Hidden(VESK_MEMBER(C, VelocityMultiplier))
      .Hidden(VESK_MEMBER(C, VerticalY))
      .Hidden(VESK_MEMBER(C, HorizontalX))
      .Hidden(VESK_MEMBER(C, BodyRotation))
      .Hidden(VESK_MEMBER(C, DesiredDirection))
      .Hidden(VESK_MEMBER(C, DesiredCameraRotation))
      .Hidden(VESK_MEMBER(C, GroundAngle))
      .Unit("degrees")
      .Hidden(VESK_MEMBER(C, IsSliding))
      .Hidden(VESK_MEMBER(C, SlidingVelocity))
      .Hidden(VESK_MEMBER(C, Step_Hit))
      .Hidden(VESK_MEMBER(C, AdjustHeight))
      .Hidden(VESK_MEMBER(C, isJumping));

  t.Group("Death Events").Field(VESK_MEMBER(C, RagdollWhenDie)).Field(VESK_MEMBER(C, SlowmotionWhenDie));

  t.Group("Ground Check Settings")
      .Field(VESK_MEMBER(C, WhatIsGround))
      .Field(VESK_MEMBER(C, GroundCheckRadious))
      .Field(VESK_MEMBER(C, GroundCheckHeighOfsset))
      .Field(VESK_MEMBER(C, GroundCheckSize));

  t.Group("Step Settings")
      .Field(VESK_MEMBER(C, EnableStepCorrection))
      .Field(VESK_MEMBER(C, FootstepHeight))
      .Field(VESK_MEMBER(C, ForwardStepOffset))
      .Field(VESK_MEMBER(C, StepHeight));

  t.Group("Footstep Settings")
      .Field(VESK_MEMBER(C, MaxFootstepTime))
      .Unit("seconds (weighted by speed)")
      .Hidden(VESK_MEMBER(C, currentFootstepTime))
      .Hidden(VESK_MEMBER(C, AudioS))
      .Field(VESK_MEMBER(C, FootstepAudioClips));

  t.Group("Punch Attacks Settings")
      .Field(VESK_MEMBER(C, EnabledPunchAttacks))
      .Hidden(VESK_MEMBER(C, currenttimetodisable_isattacking))
      .Unit("seconds")
      .Field(VESK_MEMBER(C, PunchCollisionParticle));

  t.Group("Weapons Settings")
      .Field(VESK_MEMBER(C, CrosshairHitMask))
      .Field(VESK_MEMBER(C, PivotWeapons))
      .Hidden(VESK_MEMBER(C, WeaponPositions))
      .Field(VESK_MEMBER(C, Weapons))
      .Hidden(VESK_MEMBER(C, WeaponInUse))
      .Hidden(VESK_MEMBER(C, WeaponID))
      .Hidden(VESK_MEMBER(C, IsArmedWeight))
      .Hidden(VESK_MEMBER(C, IKPositionRightHand))
      .Hidden(VESK_MEMBER(C, IKPositionLeftHand))
      .Field(VESK_MEMBER(C, HumanoidSpine))
      .Hidden(VESK_MEMBER(C, WeightIK));

  t.Group("Pick Up Weapons").Hidden(VESK_MEMBER(C, WeaponLayer));

  t.Group("States")
      .Field(VESK_MEMBER(C, Health))
      .Field(VESK_MEMBER(C, IsDead))
      .Field(VESK_MEMBER(C, DisableAllMove))
      .Field(VESK_MEMBER(C, CanMove))
      .Field(VESK_MEMBER(C, IsMoving))
      .Field(VESK_MEMBER(C, IsRunning))
      .Field(VESK_MEMBER(C, IsCrouched))
      .Field(VESK_MEMBER(C, IsJumping))
      .Field(VESK_MEMBER(C, IsGrounded))
      .Hidden(VESK_MEMBER(C, IsAttacking))
      .Hidden(VESK_MEMBER(C, IsArmed))
      .Hidden(VESK_MEMBER(C, IsAiming))
      .Hidden(VESK_MEMBER(C, ToPickupWeapon))
      .Hidden(VESK_MEMBER(C, IsRolling))
      .Hidden(VESK_MEMBER(C, IsDriving))
      .Hidden(VESK_MEMBER(C, ToEnterVehicle))
      .Hidden(VESK_MEMBER(C, CanShoot))
      .Hidden(VESK_MEMBER(C, IsReloading))
      .Hidden(VESK_MEMBER(C, WallInFront))
      .Hidden(VESK_MEMBER(C, InverseKinematics));
  t.Hidden(VESK_MEMBER(C, VehicleInArea));

  // These methods are reached by name: DisableLocomotionForTime schedules "EnableMove" as a
  // string, and clips name theirs the same way. A rename must be carried to those strings, which
  // the compiler does not check.
  t.Method(VESK_MEMBER(C, DisableLocomotion))
      .Method(VESK_MEMBER(C, DisableLocomotionForTime))
      .Method(VESK_MEMBER(C, EnableMove))
      .Method(VESK_MEMBER(C, nomove))
      .Method(VESK_MEMBER(C, move))
      .Method(VESK_MEMBER(C, roll))
      .Method(VESK_MEMBER(C, rollout))
      .Method(VESK_MEMBER(C, ik))
      .Method(VESK_MEMBER(C, noik))
      .Method(VESK_MEMBER(C, reload))
      .Method(VESK_MEMBER(C, bulletcasing))
      .Method(VESK_MEMBER(C, uppunch))
      .Method(VESK_MEMBER(C, Rpunch))
      .Method(VESK_MEMBER(C, Lpunch))
      .Method(VESK_MEMBER(C, _disablejump))
      .Method(VESK_MEMBER(C, _disableroll))
      .Method(VESK_MEMBER(C, _NextWeapon))
      .Method(VESK_MEMBER(C, _PreviousWeapon))
      .Method(VESK_MEMBER(C, WeaponRecoil));
}

// ---- start-up ----

void ThirdPersonController::Start() {
  Game = FindObjectOfType<GameManagerAndUI>();
  anim = GetComponent<Animator>();
  rb = GetComponent<Rigidbody>();
  AudioS = GetComponent<AudioSource>();
  if (GameObject* pivot = PivotWeapons) WeaponPositions = pivot->GetComponent<WeaponAimRotationCenter>();

  // The character starts unarmed whatever the scene data holds: index −1 and no held weapon must
  // agree.
  WeaponID = -1;
  WeaponLayer = LayerMask::GetMask({"Default", "Terrain", "Vehicle Mesh Collider", "Walls", "Weapon"});
  WeaponInUse.Reset();

  const std::vector<Camera*>& cameras = Camera::allCameras();
  MyCamera = cameras.empty() ? nullptr : cameras.front();
  MyPivotCamera = FindObjectOfType<CamPivotController>();

  // A spine set in the scene wins. Otherwise the rig's upper chest is used, or its chest if that
  // bone is missing; with neither, the anchor stays null. This needs anim, so it must follow the
  // lookup above.
  if (!HumanoidSpine) {
    if (Animator* a = anim) {
      Transform* spine = a->GetBoneTransform(HumanBodyBones::UpperChest);
      HumanoidSpine = spine ? spine : a->GetBoneTransform(HumanBodyBones::Chest);
    }
  }

  advancedRagdollController = GetComponent<AdvancedRagdollController>();
  FootPlacerIK = GetComponent<VeskFootPlacement>();

  PutWeaponsAway();

  DirectionTransform = CreateHiddenHelper("Direction Transform");
  IKPositionLeftHand = CreateHiddenHelper("Left Hand IK Target");
  IKPositionRightHand = CreateHiddenHelper("Right Hand IK Target");
}

// Empty slots are skipped, not removed, because a weapon's WeaponSwitchID is its index in Weapons
// and compacting the list would shift the rest.
void ThirdPersonController::PutWeaponsAway() {
  for (const Ref<Weapon>& slot : Weapons) {
    Weapon* weapon = slot;
    if (!weapon) continue;
    GameObject* go = weapon->gameObject();
    go->SetLayer(0);
    // The collider is switched off separately from the object, so activating the weapon later does
    // not by itself make it solid again.
    if (Collider* c = go->GetComponent<Collider>()) c->SetEnabled(false);
    go->SetActive(false);
  }
}

// Makes an empty object that rides along with the character. The caller stores the returned
// transform; the scene and the parent hold the object itself.
Transform* ThirdPersonController::CreateHiddenHelper(std::string_view name) {
  GameObject* helper = gameObject()->scene()->CreateGameObject(std::string(name));
  Transform* t = helper->transform();
  // Position comes before parenting, and the true argument keeps the world placement, so the
  // helper starts exactly at the character's origin.
  t->SetPosition(transform()->position());
  t->SetParent(transform(), true);
  // The helpers are rebuilt at every start, so they are kept out of the hierarchy view and out of
  // saved scenes.
  t->hideFlags = HideAndDontSave;
  return t;
}

// ---- drivers ----

void ThirdPersonController::Update() {
  // The freeze repeats every frame while dead, so a flag raised elsewhere in between is cleared
  // again. A death that happens inside the routines below reaches it on the next Update.
  if (IsDead) {
    DeathFreeze();
    return;
  }
  // The order matters: Inputs writes the movement values and camera heading for this frame, and
  // the routines after it work from them.
  if (!DisableAllMove) {
    Inputs();
    Rotate();
    FootstepsTimer();
    WeaponControl();
    DriveControl();
    PickUpWeapons();
    WeaponIKControl();
    FootPlacementIKController();
    // A routine above may have locked locomotion (a ragdoll, a get-up);
    // the lock then takes hold in this same frame.
    if (!DisableAllMove) return;
  }
  // Reached both when the lock was already set and when a routine above set it, so no frame ends
  // with the armed layer or arm IK still weighted under the lock.
  ApplyLocomotionLock();
}

void ThirdPersonController::FixedUpdate() {
  if (IsDead) return;
  // Runs under the locomotion lock too: the lock reaches movement only
  // through the zeroed input.
  Movement();
  StepCorrect();
}

void ThirdPersonController::OnAnimatorMove() {
  RootMotionMove();
}

void ThirdPersonController::OnAnimatorIK(int layerIndex) {
  WeaponIK(layerIndex);
}

void ThirdPersonController::DeathFreeze() {
  Health = 0;
  CanMove = false;
  IsArmed = false;
  IsRolling = false;
  IsDriving = false;
  WallInFront = false;
  InverseKinematics = false;
  IsRunning = false;
  IsCrouched = false;
  IsJumping = false;
  IsGrounded = false;
  // The armed layer would otherwise keep its upper-body pose over the death animation.
  if (Animator* a = anim) a->SetLayerWeight(ThirdPersonAnimation::ArmedLayer, 0.0f);

  // Keeping only the yaw part of the rotation stands the body upright about
  // the vertical axis (SetRotation renormalises).
  Quaternion q = transform()->rotation();
  // For example, (0.1, 0.7, 0.1, 0.7) becomes (0, 0.7, 0, 0.7), which normalises to a pure 90°
  // yaw.
  q.x = 0.0f;
  q.z = 0.0f;
  transform()->SetRotation(q);

  // With gravity switched on below, a trigger collider would let the body drop through the ground.
  if (Collider* c = GetComponent<Collider>()) c->SetIsTrigger(false);
  if (Rigidbody* body = rb) {
    body->SetUseGravity(true);
    // Only the vertical speed survives: (3, −2, 1) becomes (0, −2, 0). This relies on the rotation
    // having been set upright above, since up() is then the world's up.
    body->SetVelocity(transform()->up() * body->velocity().y);
  }
}

// Overrides the weights actually applied but leaves IsArmed and IsArmedWeight alone, so the weapon
// state outlasts the lock.
void ThirdPersonController::ApplyLocomotionLock() {
  if (Animator* a = anim) a->SetLayerWeight(ThirdPersonAnimation::ArmedLayer, 0.0f);
  WeightIK = 0.0f;
}

// ---- locomotion lock ----

void ThirdPersonController::DisableLocomotion() {
  // Inputs does not run while locked, so these zeros stay in place, and FixedUpdate, which does
  // run, sees no movement input. Without them the last input would keep driving the body.
  HorizontalX = 0;
  VelocityMultiplier = 0;
  VerticalY = 0;
  DisableAllMove = true;
  // A release still pending from an earlier timed lock must not lift this one.
  CancelInvoke("EnableMove");
}

// The latest call decides the release, even if it is shorter: a 3 s lock followed 1 s later by a 1
// s lock ends at 2 s, because DisableLocomotion cancels the first release before the new one is
// scheduled.
void ThirdPersonController::DisableLocomotionForTime(float time) {
  DisableLocomotion();
  Invoke("EnableMove", time);
}

// Leaves CanMove and the zeroed input as they are; Inputs fills the input again on the next
// Update.
void ThirdPersonController::EnableMove() {
  DisableAllMove = false;
}

// ---- entry points ----

void ThirdPersonController::nomove() {
  // Touches ground movement only. DisableAllMove is unchanged, so input, turning and weapons carry
  // on.
  CanMove = false;
}

void ThirdPersonController::move() {
  // Ends a timed lock early. Its pending EnableMove stays scheduled, but a new DisableLocomotion
  // cancels it, so it cannot cut a later lock short.
  DisableAllMove = false;
  CanMove = true;
}

void ThirdPersonController::roll() {
  IsRolling = true;
  // Arm IK would pull the hands toward their weapon targets during the roll; rollout turns it back
  // on.
  InverseKinematics = false;
}

void ThirdPersonController::rollout() {
  IsRolling = false;
  CanMove = true;
  InverseKinematics = true;
}

void ThirdPersonController::ik() {
  InverseKinematics = true;
}

void ThirdPersonController::noik() {
  InverseKinematics = false;
}

void ThirdPersonController::_disablejump() {
  // This is the short jump state, not isJumping, the longer lock whose name differs only in case.
  IsJumping = false;
}

void ThirdPersonController::_disableroll() {
  // Clears the flag alone, even if the clip never reaches rollout; CanMove and arm IK are left to
  // the clip's own calls.
  IsRolling = false;
}

void ThirdPersonController::_NextWeapon() {
  // A call by name passes no argument, so each direction has its own entry point.
  SwitchWeapons(SwitchDirection::Forward);
}

void ThirdPersonController::_PreviousWeapon() {
  SwitchWeapons(SwitchDirection::Backward);
}

}  // namespace vesk
