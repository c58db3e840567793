// The character's arm and foot IK: each frame the weapon pivot follows the
// chest and turns toward the view, the hand targets go onto the held
// weapon's grip points and the arm weight fades in or out; the foot
// placement's modes follow the character's state; and in the animator's IK
// pass the hands hold the gun and the head and chest turn toward where the
// camera looks, or, while driving, hands and feet hold the vehicle's controls.
#include "combat/vesk_foot_placement.h"
#include "combat/weapon.h"
#include "combat/weapon_aim_rotation_center.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "player/third_person_controller.h"
#include "vehicles/vehicle.h"

namespace vesk {

namespace {

/// How fast the pivot turns toward the view, per second.
constexpr float kPivotSteerRate = 15.0f;
/// How fast the arm weight rises toward 1 and falls toward 0, per second.
constexpr float kWeightRiseRate = 5.0f;
constexpr float kWeightFallRate = 3.0f;
/// How far ahead of the chest the head looks, metres: aiming, and driving.
constexpr float kAimLookDistance = 200.0f;
constexpr float kDriveLookDistance = 50.0f;

void Hold(Animator& a, AvatarIKGoal goal, const Transform& target, float weight) {
  a.SetIKPositionWeight(goal, weight);
  a.SetIKRotationWeight(goal, weight);
  a.SetIKPosition(goal, target.position());
  a.SetIKRotation(goal, target.rotation());
}

}  // namespace

void ThirdPersonController::WeaponIKControl() {
  const float dt = Time::deltaTime();
  GameObject* pivotObject = PivotWeapons;
  Camera* cam = MyCamera;

  if (IsArmed && !IsRolling && pivotObject) {
    Transform* pivot = pivotObject->transform();
    if (Transform* spine = HumanoidSpine) pivot->SetPosition(spine->position());
    const Vector3 own = pivot->eulerAngles();
    Quaternion r = Quaternion::Euler(own.x, transform()->eulerAngles().y, own.z);
    if (cam) r = Quaternion::Lerp(r, cam->transform()->rotation(), dt * kPivotSteerRate);
    pivot->SetRotation(r);
  }

  if (Weapon* w = WeaponInUse) {
    if (Transform* right = IKPositionRightHand) {
      if (Transform* grip = w->PositionPivot())
        right->SetPositionAndRotation(grip->position(), grip->rotation());
    }
    Transform* left = IKPositionLeftHand;
    Transform* leftGrip = w->IK_Position_LeftHand;
    if (left && leftGrip) left->SetPositionAndRotation(leftGrip->position(), leftGrip->rotation());
  }

  WeightIK = InverseKinematics ? Mathf::Lerp(WeightIK, 1.0f, dt * kWeightRiseRate)
                               : Mathf::Lerp(WeightIK, 0.0f, dt * kWeightFallRate);
}

void ThirdPersonController::FootPlacementIKController() {
  VeskFootPlacement* feet = FootPlacerIK;
  if (!feet) return;
  if (IsGrounded && !IsJumping && !IsDriving && !IsDead && !IsRolling) {
    feet->SmoothIKTransition = true;
    feet->EnableDynamicBodyPlacing = !IsCrouched;
  } else {
    // A roll keeps the feet as they were; the foot placement clears the
    // block itself once it finds ground again.
    if (!IsRolling) feet->SmoothIKTransition = false;
    feet->BlockBodyPositioning = true;
    feet->EnableDynamicBodyPlacing = false;
  }
}

void ThirdPersonController::WeaponIK(int layerIndex) {
  if (layerIndex != 0 || DisableAllMove || IsDead) return;
  Animator* a = anim;
  if (!a) return;
  Camera* cam = MyCamera;
  const Vector3 chest = HumanoidSpine ? HumanoidSpine->position() : transform()->position();
  const Vector3 view = cam ? cam->transform()->forward() : transform()->forward();

  Weapon* w = WeaponInUse;
  if (w && !IsRolling && !IsDriving) {
    if (Transform* right = IKPositionRightHand) Hold(*a, AvatarIKGoal::RightHand, *right, WeightIK);
    Transform* left = IKPositionLeftHand;
    if (left && w->IK_Position_LeftHand) Hold(*a, AvatarIKGoal::LeftHand, *left, WeightIK);
    a->SetLookAtWeight(WeightIK, 0.5f * WeightIK, WeightIK);
    a->SetLookAtPosition(chest + view * kAimLookDistance);
  }

  if (IsDriving) {
    a->SetLookAtWeight(0.9f, 0.0f, 0.8f);
    a->SetLookAtPosition(chest + view * kDriveLookDistance);
    if (Vehicle* vehicle = VehicleInArea) {
      // A control the vehicle does not have leaves that limb to its animation.
      if (Transform* t = vehicle->RightHandPositionIK) Hold(*a, AvatarIKGoal::RightHand, *t, 1.0f);
      if (Transform* t = vehicle->LeftHandPositionIK) Hold(*a, AvatarIKGoal::LeftHand, *t, 1.0f);
      if (Transform* t = vehicle->RightFootPositionIK) Hold(*a, AvatarIKGoal::RightFoot, *t, 1.0f);
      if (Transform* t = vehicle->LeftFootPositionIK) Hold(*a, AvatarIKGoal::LeftFoot, *t, 1.0f);
    }
  }
}

}  // namespace vesk
