// Punches of the unarmed character: the shot button starts a punch animation,
// whose events call uppunch, Rpunch and Lpunch at the moments of impact. Each
// impact lunges the character forward, feels a short way ahead of a forearm
// and, on contact, shows the impact effect and shakes the camera. Punches do
// no damage.
#include "camera/cam_pivot_controller.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/play_tally.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_animation.h"
#include "player/third_person_controller.h"

namespace vesk {

namespace {
// The probe starts half a metre behind the forearm and reaches this far.
constexpr float kProbeBack = 0.5f;
constexpr float kProbeLength = 0.95f;
// The impact effect's lifetime, seconds.
constexpr float kEffectSeconds = 1;

struct Impact {
  HumanBodyBones forearm;
  float lungeSpeed;
  float shake;
};
constexpr Impact kUppercut{HumanBodyBones::LeftLowerArm, 4, 4};
constexpr Impact kRightPunch{HumanBodyBones::RightLowerArm, 3, 3};
constexpr Impact kLeftPunch{HumanBodyBones::LeftLowerArm, 2, 2};
}  // namespace

void ThirdPersonController::PunchAttack() {
  if (HoldsWeapon() || !IsGrounded || IsArmed) return;
  currenttimetodisable_isattacking = 0;
  IsAttacking = true;
  if (Animator* a = anim) a->SetTrigger(ThirdPersonAnimation::punch);
  IsCrouched = false;
}

void ThirdPersonController::uppunch() {
  PunchImpact(kUppercut.forearm, kUppercut.lungeSpeed, kUppercut.shake);
}

void ThirdPersonController::Rpunch() {
  PunchImpact(kRightPunch.forearm, kRightPunch.lungeSpeed, kRightPunch.shake);
}

void ThirdPersonController::Lpunch() {
  PunchImpact(kLeftPunch.forearm, kLeftPunch.lungeSpeed, kLeftPunch.shake);
}

void ThirdPersonController::PunchImpact(HumanBodyBones forearm, float lungeSpeed, float shake) {
  // A combination keeps the attack alive.
  IsAttacking = true;
  currenttimetodisable_isattacking = 0;
  Transform* self = transform();
  // The whole velocity, vertical part included: the character is carried straight forward.
  if (Rigidbody* body = rb) body->SetVelocity(self->forward() * lungeSpeed);
  Animator* a = anim;
  Transform* bone = a ? a->GetBoneTransform(forearm) : nullptr;
  if (!bone) return;
  RaycastHit hit;
  if (!ProbeGround(bone->position() - self->forward() * kProbeBack, self->forward(), kProbeLength, hit))
    return;
  if (GameObject* effect = PunchCollisionParticle) {
    if (GameObject* copy = Instantiate(effect, hit.point, bone->rotation())) {
      Destroy(copy, kEffectSeconds);
      if (PlayTally* tally = PlayTally::Current()) ++tally->punchesLanded;
    }
  }
  if (CamPivotController* rig = MyPivotCamera) rig->Shake(shake);
}

}  // namespace vesk
