// The character's locomotion: turning the body toward the camera-relative
// input each frame; commanding the rigid body's horizontal velocity, sliding
// down slopes too steep to stand on, the roll push and the airborne pull
// each fixed step; lifting the body onto small steps; and driving the body
// from the animation's root motion when the scene asks for it.
#include "hud/game_manager_and_ui.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_animation.h"
#include "player/third_person_controller.h"

namespace vesk {

namespace {

using Anim = ThirdPersonAnimation;

/// Steepest ground, degrees, the character can stand on; steeper ground slides it down.
constexpr float kSlideAngle = 45.0f;
/// Forward speed of the roll push, metres per second.
constexpr float kRollPushSpeed = 4.0f;
/// Extra fall speed while airborne, on top of gravity, metres per second.
constexpr float kAirPullSpeed = 1.0f;
/// Root motion arrives as a per-pass displacement; this turns it into a body velocity.
constexpr float kRootMotionVelocityScale = 10000.0f;
/// Degrees of body turn per unit of the root turn's y component.
constexpr float kRootMotionTurnScale = 160.0f;

/// Steepest tilt, degrees, of a surface ahead that counts as the top of a step
/// (steeper is a slope, which the body walks up by itself).
constexpr float kStepTopMaxTilt = 5.0f;
/// How far below the probe's reach the last seen top may be and still be climbed onto, metres.
constexpr float kLiftTopTolerance = 0.01f;

/// Inputs inside ±kInputDeadZone count as no input for turning and moving.
constexpr float kInputDeadZone = 0.01f;

}  // namespace

void ThirdPersonController::Rotate() {
  if (IsDriving || IsAttacking) return;
  const float dt = Time::deltaTime();
  Transform* t = transform();
  Transform* dir = DirectionTransform;
  Animator* a = anim;

  DesiredDirection = Vector3(HorizontalX, 0.0f, VerticalY);
  const Vector3 e = t->eulerAngles();
  float yaw = e.y;

  if (IsMoving && dir) {
    if (Mathf::Abs(HorizontalX) > kInputDeadZone || Mathf::Abs(VerticalY) > kInputDeadZone) {
      dir->SetRotation(Quaternion::LookRotation(DesiredDirection, Vector3::up) * DesiredCameraRotation);
      // On a tilted body the desired direction lies in the body's own plane.
      dir->SetRotation(Quaternion::FromToRotation(dir->up(), t->up()) * dir->rotation());
    }
    dir->SetPosition(t->position());
    yaw = Mathf::LerpAngle(e.y, dir->eulerAngles().y, RotationSpeed * dt);
  }

  const float turn = dir ? Vector3::SignedAngle(t->forward(), dir->forward(), t->up()) : 0.0f;

  if (IsMoving && BodyInclination && CanMove && !WallInFront) {
    if (IsGrounded) {
      BodyRotation = Mathf::LerpAngle(BodyRotation, turn / 180.0f, dt * 2.5f);
      if (Mathf::Abs(turn) < 10.0f && dir) {
        BodyRotation = Mathf::LerpAngle(BodyRotation, 0.0f, dt * 2.0f);
        t->SetRotation(Quaternion::Lerp(t->rotation(), dir->rotation(), dt * 3.0f));
      }
    } else {
      BodyRotation = Mathf::Lerp(BodyRotation, 0.0f, dt * 8.0f);
    }
  } else {
    BodyRotation = Mathf::Lerp(BodyRotation, 0.0f, dt * 8.0f);
  }
  if (a) a->SetFloat(Anim::bodyrotation, BodyRotation);

  if (IsArmed && HoldsWeapon()) {
    // Armed characters face the camera's heading and strafe.
    if (!IsRolling) t->SetRotation(Quaternion::Slerp(t->rotation(), DesiredCameraRotation, dt * 15.0f));
  } else if (!(RootMotionRotation && RootMotion)) {
    t->SetEulerAngles(Vector3(e.x, yaw, e.z));
  }

  if (a) {
    a->SetLayerWeight(Anim::ArmedLayer, IsArmedWeight);
    a->SetBool(Anim::armed, IsArmed);
  }

  if (IsRolling) {
    IsArmedWeight = Mathf::Lerp(IsArmedWeight, 0.0f, dt * 5.0f);
    InverseKinematics = false;
    CanMove = false;
    if (DesiredDirection != Vector3::zero) {
      const Quaternion toStick = Quaternion::LookRotation(DesiredDirection) * DesiredCameraRotation;
      t->SetRotation(Quaternion::Slerp(t->rotation(), toStick, dt * 8.0f));
    }
  }
}

void ThirdPersonController::Movement() {
  const float dt = Time::deltaTime();
  Transform* t = transform();
  Transform* dir = DirectionTransform;
  Animator* a = anim;
  Rigidbody* body = rb;

  SlopeSlide();

  if (RootMotion && a) a->applyRootMotion = IsGrounded && !IsJumping && !IsRolling;

  // Tiny stick noise after moving keeps the flag; only a centred stick clears it.
  if (VerticalY < -kInputDeadZone || VerticalY > kInputDeadZone || HorizontalX < -kInputDeadZone ||
      HorizontalX > kInputDeadZone)
    IsMoving = true;
  else if (VerticalY == 0.0f && HorizontalX == 0.0f)
    IsMoving = false;

  if (IsArmed) {
    if (HoldsWeapon() && !IsDriving && !IsRolling) {
      IsArmedWeight = Mathf::Lerp(IsArmedWeight, 1.0f, dt * 5.0f);
      if (a) {
        const float k = (Game && Game->IsMobile) ? 8.0f : 4.0f;
        const float vertical = a->GetFloat(Anim::vertical);
        const float horizontal = a->GetFloat(Anim::horizontal);
        a->SetFloat(Anim::vertical, Mathf::Lerp(vertical, VelocityMultiplier * 3.0f * VerticalY, dt * k));
        a->SetFloat(Anim::horizontal,
                    Mathf::Lerp(horizontal, VelocityMultiplier * 3.0f * HorizontalX, dt * k));
      }
      if (CanMove && IsGrounded && dir)
        SetVelocityKeepingVertical(dir->forward() * VelocityMultiplier * Speed);
      if (IsRunning && !WallInFront && IsGrounded && IsMoving)
        VelocityMultiplier =
            Mathf::Lerp(VelocityMultiplier, 1.0f - GroundAngle / 90.0f, (GroundAngle / 40.0f + 2.0f) * dt);
      else if (!IsRunning && !WallInFront && IsGrounded && IsMoving)
        VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0.5f - GroundAngle / 400.0f, dt * 5.0f);
      if (!IsMoving) VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0.0f, dt * 5.0f);
    }
  } else if (!IsDriving) {
    IsArmedWeight = Mathf::Lerp(IsArmedWeight, 0.0f, dt * 5.0f);
    if (a) a->SetFloat(Anim::velocity, VelocityMultiplier);
    if (IsGrounded && CanMove && !IsAttacking && !RootMotion) {
      // Curved movement follows the body as it turns at RotationSpeed;
      // otherwise the path takes the desired direction at once.
      Transform* along = CurvedMovement ? t : dir;
      if (along) SetVelocityKeepingVertical(along->forward() * VelocityMultiplier * Speed);
    }
    if (!IsMoving || IsAttacking) {
      VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0.0f, dt * 5.0f);
      IsRunning = false;
    } else if (!IsRunning && !WallInFront) {
      VelocityMultiplier = Mathf::Lerp(VelocityMultiplier, 0.5f - GroundAngle / 400.0f, dt * 5.0f);
    } else if (!WallInFront) {
      VelocityMultiplier =
          Mathf::Lerp(VelocityMultiplier, 1.5f - GroundAngle / 40.0f, (GroundAngle / 40.0f + 2.0f) * dt);
    }
    // With a wall in front the input step slows the character instead.
  }

  if (a) {
    a->SetLayerWeight(Anim::ArmedLayer, IsArmedWeight);
    a->SetBool(Anim::armed, IsArmed);
  }

  if (IsRolling && !WallInFront) {
    t->Translate(Vector3::forward * (dt * kRollPushSpeed), Space::Self);
    VelocityMultiplier = 0;
  }

  if (IsGrounded) {
    CanMove = true;
  } else {
    t->Translate(Vector3::down * (dt * kAirPullSpeed), Space::Self);
    if (IsMoving && body && dir)
      body->SetVelocity(body->velocity() + dir->forward() * (AirInfluenceControll / 10.0f * dt));
  }
}

void ThirdPersonController::SlopeSlide() {
  Transform* t = transform();
  RaycastHit hit;
  if (!ProbeGround(t->position() + t->up() * 0.3f, -t->up(), 1.0f, hit)) return;
  GroundAngle = Vector3::Angle(Vector3::up, hit.normal);
  slideNormal_ = hit.normal;
  if (GroundAngle > kSlideAngle) {
    if (IsSliding) {
      SlidingVelocity += Physics::gravity().y * Time::deltaTime();
      if (Rigidbody* body = rb) {
        const Vector3 v = body->velocity();
        body->SetVelocity(Vector3(v.x, SlidingVelocity, v.z));
      }
    } else {
      // Sliding takes hold from the next step, starting from rest.
      SlidingVelocity = 0;
      IsSliding = true;
    }
  } else {
    IsSliding = false;
  }
}

void ThirdPersonController::StepCorrect() {
  const float dt = Time::deltaTime();
  Transform* t = transform();
  Transform* dir = DirectionTransform;
  Rigidbody* body = rb;

  const bool probing = IsGrounded && IsMoving && EnableStepCorrection && dir;
  bool stepAhead = false;
  steepAhead_ = false;
  if (probing) {
    const Vector3 pos = t->position();
    RaycastHit below;
    // Ground that falls away just ahead: press the body onto it so it keeps
    // contact instead of launching off the edge of a downward step or slope.
    if (ProbeGround(pos + t->up() * 1.5f + dir->forward() * 0.3f, -t->up(), 2.0f, below) &&
        static_cast<double>(below.point.y) + 0.05 < static_cast<double>(pos.y) && body)
      body->AddForce(Vector3(0, -10, 0), ForceMode::Impulse);

    ProbeGround(pos + t->up() * FootstepHeight + dir->forward() * ForwardStepOffset, -t->up(),
                FootstepHeight - StepHeight, Step_Hit);
    // Uphill ground ahead rises above the feet too, on every step of a slope;
    // lifting there would cancel the slope's slowdown. Only a level top is a
    // step to climb.
    const float tilt = Step_Hit.collider ? Vector3::Angle(Step_Hit.normal, t->up()) : 0.0f;
    stepAhead = Step_Hit.collider && tilt < kStepTopMaxTilt;
    steepAhead_ = Step_Hit.collider && tilt > kSlideAngle;
    steepAheadNormal_ = Step_Hit.normal;
    if (stepAhead && !AdjustHeight && Step_Hit.point.y > pos.y + 0.03f) AdjustHeight = true;
  }
  if (!AdjustHeight) return;

  // The lift lasts while the character walks onto the step on its feet. Near
  // the top the step falls below the probe's reach (StepHeight above the
  // feet); the lift then finishes on the top it last saw.
  const Vector3 pos = t->position();
  if (stepAhead) {
    liftTop_ = Step_Hit.point;
  } else if (!probing || pos.y < liftTop_.y - StepHeight - kLiftTopTolerance) {
    AdjustHeight = false;
    return;
  } else {
    // Still aimed ahead of the feet, at the height last seen.
    const Vector3 ahead = pos + dir->forward() * ForwardStepOffset;
    liftTop_ = Vector3(ahead.x, liftTop_.y, ahead.z);
  }
  const Vector3 aim = liftTop_ + t->up() * ForwardStepOffset;
  Vector3 lifted = Vector3::Lerp(pos, aim, VelocityMultiplier * 3.0f * dt);
  // The ease aims above the top, so it is fastest near the top; the feet
  // stop at the top, where the body's own weight keeps them, rather than
  // being thrown past it.
  if (lifted.y >= liftTop_.y) {
    lifted.y = Mathf::Max(liftTop_.y, pos.y);
    AdjustHeight = false;
    if (body && body->velocity().y > 0) {
      const Vector3 v = body->velocity();
      body->SetVelocity(Vector3(v.x, 0.0f, v.z));
    }
  }
  t->SetPosition(lifted);
}

void ThirdPersonController::RootMotionMove() {
  if (!RootMotion || !IsGrounded || IsJumping || IsArmed || IsDriving) return;
  Animator* a = anim;
  if (!a) return;
  a->updateMode = AnimatorUpdateMode::AnimatePhysics;

  Vector3 d = a->deltaPosition() * Time::fixedDeltaTime();
  // The vertical part is gravity's and the contacts' business.
  d.y = 0.0f;
  SetVelocityKeepingVertical(d * kRootMotionVelocityScale * RootMotionSpeed);

  if (RootMotionRotation)
    transform()->Rotate(Vector3::up, a->deltaRotation().y * kRootMotionTurnScale, Space::Self);
}

void ThirdPersonController::SetVelocityKeepingVertical(Vector3 commanded) {
  Rigidbody* body = rb;
  if (!body) return;
  if (IsSliding || steepAhead_) {
    // Ground too steep to stand on cannot be walked up either: pushing into
    // it would climb the body a little, start a slide, lose it at the foot,
    // climb again, and bob there. The character stops at the foot instead,
    // and on the slope only slides.
    const Vector3 n = IsSliding ? slideNormal_ : steepAheadNormal_;
    Vector3 uphill(-n.x, 0.0f, -n.z);
    if (uphill.sqrMagnitude() > 1e-6f) {
      uphill = uphill.normalized();
      const float up = Vector3::Dot(commanded, uphill);
      if (up > 0) commanded -= uphill * up;
    }
  }
  body->SetVelocity(commanded + transform()->up() * body->velocity().y);
}

}  // namespace vesk
