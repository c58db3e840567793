// The character's input step: death, movement axes, the camera heading, the
// ground check, the wall probe, and the crouch, jump, roll, run, punch, fire,
// aim, reload and weapon-switch controls, each turned into state and
// animation triggers.
#include <coroutine>
#include <string_view>
#include <vector>

#include "camera/cam_pivot_controller.h"
#include "combat/weapon.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "player/advanced_ragdoll_controller.h"
#include "player/third_person_animation.h"
#include "player/third_person_controller.h"
#include "player/vesk_input.h"

namespace vesk {

namespace {

using Button = VeskInput::Buttons;
const InputName kScrollWheel("Mouse ScrollWheel");
using Anim = ThirdPersonAnimation;

/// Seconds a jump keeps the ground check from reporting ground.
constexpr float kJumpGroundLockSeconds = 0.5f;
/// Seconds after a jump before the next one may start.
constexpr float kJumpLockSeconds = 2.0f;
/// Seconds after a roll request at which the roll ends whatever the clip does.
constexpr float kRollLockSeconds = 1.0f;
/// Seconds after which a punch no longer counts as an attack in progress.
constexpr float kAttackSeconds = 0.7f;

}  // namespace

void ThirdPersonController::Inputs() {
  const float dt = Time::deltaTime();
  Animator* a = anim;

  DeathCheck();

  HorizontalX = Mathf::Clamp(VeskInput::GetAxis(VeskInput::Axis::MoveHorizontal), -1.0f, 1.0f);
  VerticalY = Mathf::Clamp(VeskInput::GetAxis(VeskInput::Axis::MoveVertical), -1.0f, 1.0f);

  // Only the camera's heading matters for movement: dropping x and z leaves
  // the turn about the vertical axis. Renormalised so the heading composes
  // and interpolates as a proper rotation; without a camera the last heading
  // stays.
  if (Camera* cam = MyCamera) {
    Quaternion q = cam->transform()->rotation();
    q.x = 0.0f;
    q.z = 0.0f;
    DesiredCameraRotation = Quaternion::NormalizeSafe(q);
  }

  CrouchInput();
  if (a) a->SetBool(Anim::crouched, IsCrouched);

  if (!IsDriving) GroundCheck();
  if (a) {
    a->SetBool(Anim::isgrounded, IsGrounded);
    a->SetBool(Anim::jumping, IsJumping);
  }

  WallProbe(dt);
  JumpInput();
  RollInput();

  const bool runHeld = VeskInput::GetButton(Button::RunButton);
  IsRunning = runHeld;
  if (runHeld) IsCrouched = false;
  if (a) a->SetBool(Anim::running, runHeld);

  if (EnabledPunchAttacks && VeskInput::GetButtonDown(Button::ShotButton) && !IsRolling && !IsDriving &&
      !IsArmed && !HoldsWeapon())
    PunchAttack();

  AttackTimer(dt);

  if (IsArmed && HoldsWeapon()) WeaponInput();

  if (IsDriving) return;
  WeaponSwitchInput();
}

void ThirdPersonController::DeathCheck() {
  if (Health > 0 || IsDead) return;
  if (Animator* a = anim) a->SetTrigger(Anim::die);
  if (SlowmotionWhenDie) {
    if (CamPivotController* rig = MyPivotCamera) rig->DoSlowMotion(0.1f, 4.0f);
  }
  if (RagdollWhenDie && advancedRagdollController) RagdollOnDeath();
  IsDead = true;
}

void ThirdPersonController::CrouchInput() {
  // A device whose held state is already true in the frame of the press
  // flips and then re-sets the flag in the same frame (a keyboard crouches
  // while held); touch buttons give only the press, so each press toggles.
  auto allowed = [this] { return IsGrounded && !IsRunning && !IsDriving; };
  if (allowed() && VeskInput::GetButtonDown(Button::CrouchButton)) IsCrouched = !IsCrouched;
  if (allowed() && VeskInput::GetButton(Button::CrouchButton)) IsCrouched = true;
  if (allowed() && VeskInput::GetButtonUp(Button::CrouchButton)) IsCrouched = false;
}

void ThirdPersonController::GroundCheck() {
  Transform* t = transform();
  const Vector3 centre = t->position() + t->up() * GroundCheckHeighOfsset;
  const Vector3 halfExtents(GroundCheckRadious, GroundCheckSize, GroundCheckRadious);
  // The character's own capsule and limbs sit inside the box whenever
  // their layer counts as ground; they are never the ground it stands on.
  const bool found = Physics::CheckBox(centre, halfExtents, t->rotation(), WhatIsGround.value,
                                       QueryTriggerInteraction::UseGlobal, rb);
  // A step lift carries the feet up the step's edge, clear of the ground
  // below for a moment: the character is still on its feet.
  IsGrounded = (found || AdjustHeight) && !IsJumping;
}

void ThirdPersonController::WallProbe(float dt) {
  Transform* dir = DirectionTransform;
  if (!dir) return;
  RaycastHit hit;
  if (ProbeGround(transform()->position() + transform()->up() * 1.0f, dir->forward(), 0.6f, hit)) {
    WallInFront = true;
    VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0.0f, dt * 5.0f);
  } else {
    WallInFront = false;
  }
}

void ThirdPersonController::JumpInput() {
  if (!VeskInput::GetButtonDown(Button::JumpButton) || isJumping || !IsGrounded || IsJumping || IsRolling ||
      IsDriving)
    return;
  isJumping = true;
  if (Rigidbody* body = rb) body->AddForce(transform()->up() * 200.0f * JumpForce, ForceMode::Impulse);
  IsGrounded = false;
  IsCrouched = false;
  IsJumping = true;
  StartCoroutine(DisJumpp());
  Invoke("_disablejump", kJumpGroundLockSeconds);
}

Routine ThirdPersonController::DisJumpp() {
  co_await WaitForSeconds(kJumpLockSeconds);
  isJumping = false;
}

void ThirdPersonController::RollInput() {
  // The ground flag keeps its value while driving, so the roll button still
  // fires there; the roll states are not reachable from the driving pose.
  if (!VeskInput::GetButtonDown(Button::RollButton) || !IsGrounded || IsRolling) return;
  if (Animator* a = anim) a->SetTrigger(Anim::roll);
  Invoke("_disableroll", kRollLockSeconds);
}

void ThirdPersonController::AttackTimer(float dt) {
  if (!IsAttacking) return;
  currenttimetodisable_isattacking += dt;
  if (currenttimetodisable_isattacking >= kAttackSeconds) {
    currenttimetodisable_isattacking = 0;
    IsAttacking = false;
  }
}

void ThirdPersonController::WeaponSwitchInput() {
  const int slots = static_cast<int>(Weapons.size());
  if (Input::GetAxis(kScrollWheel) >= 0.05f && WeaponID < slots - 1) {
    SwitchWeapons(SwitchDirection::Forward);
    InverseKinematics = true;
  }
  if (Input::GetAxis(kScrollWheel) <= -0.05f && WeaponID >= 0) SwitchWeapons(SwitchDirection::Backward);
  if (VeskInput::GetButtonDown(Button::NextWeaponButton)) SwitchWeapons(SwitchDirection::Forward);
  if (VeskInput::GetButtonDown(Button::PreviousWeaponButton)) SwitchWeapons(SwitchDirection::Backward);
}

void ThirdPersonController::RagdollOnDeath() {
  AdvancedRagdollController* ragdoll = advancedRagdollController;
  if (!ragdoll) return;
  ragdoll->State = RagdollState::Ragdolled;
  // A dead body lies for good: the get-up timer runs only once the body has
  // rested, and 900 s is far beyond any reload of the level. A get-up already
  // scheduled by an earlier knock-down would raise the dead body, so it goes.
  ragdoll->TimeToGetUp = 900;
  ragdoll->CancelInvoke("SetWaitStablePositionInvoked");
}

// ---- probes shared by input handling, locomotion and footsteps ----

bool ThirdPersonController::HoldsWeapon() const {
  return WeaponInUse.get() != nullptr;
}

bool ThirdPersonController::IsOwnCollider(const Collider* c) const {
  if (!c) return false;
  const Transform* t = c->transform();
  return t && t->IsChildOf(transform());
}

bool ThirdPersonController::ProbeGround(Vector3 origin, Vector3 direction, float length,
                                        RaycastHit& hit) const {
  hit = RaycastHit{};
  if (!(length > 0.0f)) return false;
  // The nearest hit past the character's own capsule and limbs.
  return Physics::Raycast(origin, direction, hit, length, WhatIsGround.value,
                          QueryTriggerInteraction::UseGlobal, rb);
}

}  // namespace vesk
