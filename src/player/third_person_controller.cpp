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
  using C = ThirdPersonController;
  t.Hidden("Game", &C::Game).Hidden("anim", &C::anim).Hidden("rb", &C::rb).Hidden("MyCamera", &C::MyCamera);
  t.Hidden("MyPivotCamera", &C::MyPivotCamera);
  t.Hidden("advancedRagdollController", &C::advancedRagdollController);
  t.Hidden("FootPlacerIK", &C::FootPlacerIK);

  t.Group("Movement Settings")
      .Field("Speed", &C::Speed)
      .Field("RotationSpeed", &C::RotationSpeed)
      .Field("JumpForce", &C::JumpForce)
      .Field("AirInfluenceControll", &C::AirInfluenceControll)
      .Field("CurvedMovement", &C::CurvedMovement)
      .Field("BodyInclination", &C::BodyInclination)
      .Field("RootMotion", &C::RootMotion)
      .Field("RootMotionSpeed", &C::RootMotionSpeed)
      .Field("RootMotionRotation", &C::RootMotionRotation)
      .Hidden("DirectionTransform", &C::DirectionTransform)
      .Hidden("VelocityMultiplier", &C::VelocityMultiplier)
      .Hidden("VerticalY", &C::VerticalY)
      .Hidden("HorizontalX", &C::HorizontalX)
      .Hidden("BodyRotation", &C::BodyRotation)
      .Hidden("DesiredDirection", &C::DesiredDirection)
      .Hidden("DesiredCameraRotation", &C::DesiredCameraRotation)
      .Hidden("GroundAngle", &C::GroundAngle)
      .Hidden("IsSliding", &C::IsSliding)
      .Hidden("SlidingVelocity", &C::SlidingVelocity)
      .Hidden("Step_Hit", &C::Step_Hit)
      .Hidden("AdjustHeight", &C::AdjustHeight)
      .Hidden("isJumping", &C::isJumping);

  t.Group("Death Events")
      .Field("RagdollWhenDie", &C::RagdollWhenDie)
      .Field("SlowmotionWhenDie", &C::SlowmotionWhenDie);

  t.Group("Ground Check Settings")
      .Field("WhatIsGround", &C::WhatIsGround)
      .Field("GroundCheckRadious", &C::GroundCheckRadious)
      .Field("GroundCheckHeighOfsset", &C::GroundCheckHeighOfsset)
      .Field("GroundCheckSize", &C::GroundCheckSize);

  t.Group("Step Settings")
      .Field("EnableStepCorrection", &C::EnableStepCorrection)
      .Field("FootstepHeight", &C::FootstepHeight)
      .Field("ForwardStepOffset", &C::ForwardStepOffset)
      .Field("StepHeight", &C::StepHeight);

  t.Group("Footstep Settings")
      .Field("MaxFootstepTime", &C::MaxFootstepTime)
      .Hidden("currentFootstepTime", &C::currentFootstepTime)
      .Hidden("AudioS", &C::AudioS)
      .Field("FootstepAudioClips", &C::FootstepAudioClips);

  t.Group("Punch Attacks Settings")
      .Field("EnabledPunchAttacks", &C::EnabledPunchAttacks)
      .Hidden("currenttimetodisable_isattacking", &C::currenttimetodisable_isattacking)
      .Field("PunchCollisionParticle", &C::PunchCollisionParticle);

  t.Group("Weapons Settings")
      .Field("CrosshairHitMask", &C::CrosshairHitMask)
      .Field("PivotWeapons", &C::PivotWeapons)
      .Hidden("WeaponPositions", &C::WeaponPositions)
      .Field("Weapons", &C::Weapons)
      .Hidden("WeaponInUse", &C::WeaponInUse)
      .Hidden("WeaponID", &C::WeaponID)
      .Hidden("IsArmedWeight", &C::IsArmedWeight)
      .Hidden("IKPositionRightHand", &C::IKPositionRightHand)
      .Hidden("IKPositionLeftHand", &C::IKPositionLeftHand)
      .Field("HumanoidSpine", &C::HumanoidSpine)
      .Hidden("WeightIK", &C::WeightIK);

  t.Group("Pick Up Weapons").Hidden("WeaponLayer", &C::WeaponLayer);

  t.Group("States")
      .Field("Health", &C::Health)
      .Field("IsDead", &C::IsDead)
      .Field("DisableAllMove", &C::DisableAllMove)
      .Field("CanMove", &C::CanMove)
      .Field("IsMoving", &C::IsMoving)
      .Field("IsRunning", &C::IsRunning)
      .Field("IsCrouched", &C::IsCrouched)
      .Field("IsJumping", &C::IsJumping)
      .Field("IsGrounded", &C::IsGrounded)
      .Hidden("IsAttacking", &C::IsAttacking)
      .Hidden("IsArmed", &C::IsArmed)
      .Hidden("IsAiming", &C::IsAiming)
      .Hidden("ToPickupWeapon", &C::ToPickupWeapon)
      .Hidden("IsRolling", &C::IsRolling)
      .Hidden("IsDriving", &C::IsDriving)
      .Hidden("ToEnterVehicle", &C::ToEnterVehicle)
      .Hidden("CanShoot", &C::CanShoot)
      .Hidden("IsReloading", &C::IsReloading)
      .Hidden("WallInFront", &C::WallInFront)
      .Hidden("InverseKinematics", &C::InverseKinematics);
  t.Hidden("VehicleInArea", &C::VehicleInArea);

  t.Method("DisableLocomotion", &C::DisableLocomotion)
      .Method("DisableLocomotionForTime", &C::DisableLocomotionForTime)
      .Method("EnableMove", &C::EnableMove)
      .Method("nomove", &C::nomove)
      .Method("move", &C::move)
      .Method("roll", &C::roll)
      .Method("rollout", &C::rollout)
      .Method("ik", &C::ik)
      .Method("noik", &C::noik)
      .Method("reload", &C::reload)
      .Method("bulletcasing", &C::bulletcasing)
      .Method("uppunch", &C::uppunch)
      .Method("Rpunch", &C::Rpunch)
      .Method("Lpunch", &C::Lpunch)
      .Method("_disablejump", &C::_disablejump)
      .Method("_disableroll", &C::_disableroll)
      .Method("_NextWeapon", &C::_NextWeapon)
      .Method("_PreviousWeapon", &C::_PreviousWeapon)
      .Method("WeaponRecoil", &C::WeaponRecoil);
}

// ---- start-up ----

void ThirdPersonController::Start() {
  Game = FindObjectOfType<GameManagerAndUI>();
  anim = GetComponent<Animator>();
  rb = GetComponent<Rigidbody>();
  AudioS = GetComponent<AudioSource>();
  if (GameObject* pivot = PivotWeapons) WeaponPositions = pivot->GetComponent<WeaponAimRotationCenter>();

  WeaponID = -1;
  WeaponLayer = LayerMask::GetMask({"Default", "Terrain", "Vehicle Mesh Collider", "Walls", "Weapon"});
  WeaponInUse.Reset();

  const std::vector<Camera*>& cameras = Camera::allCameras();
  MyCamera = cameras.empty() ? nullptr : cameras.front();
  MyPivotCamera = FindObjectOfType<CamPivotController>();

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

void ThirdPersonController::PutWeaponsAway() {
  for (const Ref<Weapon>& slot : Weapons) {
    Weapon* weapon = slot;
    if (!weapon) continue;
    GameObject* go = weapon->gameObject();
    go->SetLayer(0);
    if (Collider* c = go->GetComponent<Collider>()) c->SetEnabled(false);
    go->SetActive(false);
  }
}

Transform* ThirdPersonController::CreateHiddenHelper(std::string_view name) {
  GameObject* helper = gameObject()->scene()->CreateGameObject(std::string(name));
  Transform* t = helper->transform();
  t->SetPosition(transform()->position());
  t->SetParent(transform(), true);
  t->hideFlags = HideAndDontSave;
  return t;
}

// ---- drivers ----

void ThirdPersonController::Update() {
  if (IsDead) {
    DeathFreeze();
    return;
  }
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
  if (Animator* a = anim) a->SetLayerWeight(ThirdPersonAnimation::ArmedLayer, 0.0f);

  // Keeping only the yaw part of the rotation stands the body upright about
  // the vertical axis (SetRotation renormalises).
  Quaternion q = transform()->rotation();
  q.x = 0.0f;
  q.z = 0.0f;
  transform()->SetRotation(q);

  if (Collider* c = GetComponent<Collider>()) c->SetIsTrigger(false);
  if (Rigidbody* body = rb) {
    body->SetUseGravity(true);
    body->SetVelocity(transform()->up() * body->velocity().y);
  }
}

void ThirdPersonController::ApplyLocomotionLock() {
  if (Animator* a = anim) a->SetLayerWeight(ThirdPersonAnimation::ArmedLayer, 0.0f);
  WeightIK = 0.0f;
}

// ---- locomotion lock ----

void ThirdPersonController::DisableLocomotion() {
  HorizontalX = 0;
  VelocityMultiplier = 0;
  VerticalY = 0;
  DisableAllMove = true;
  // A release still pending from an earlier timed lock must not lift this one.
  CancelInvoke("EnableMove");
}

void ThirdPersonController::DisableLocomotionForTime(float time) {
  DisableLocomotion();
  Invoke("EnableMove", time);
}

void ThirdPersonController::EnableMove() {
  DisableAllMove = false;
}

// ---- entry points ----

void ThirdPersonController::nomove() {
  CanMove = false;
}

void ThirdPersonController::move() {
  DisableAllMove = false;
  CanMove = true;
}

void ThirdPersonController::roll() {
  IsRolling = true;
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
  IsJumping = false;
}

void ThirdPersonController::_disableroll() {
  IsRolling = false;
}

void ThirdPersonController::_NextWeapon() {
  SwitchWeapons(SwitchDirection::Forward);
}

void ThirdPersonController::_PreviousWeapon() {
  SwitchWeapons(SwitchDirection::Backward);
}

}  // namespace vesk
