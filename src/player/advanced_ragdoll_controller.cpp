// The ragdoll's set-up, its switch between animation and physics, the
// per-frame state machine of a knock-down and the late blend of the get-up.
#include "player/advanced_ragdoll_controller.h"

#include <cmath>
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_controller.h"
#include "vehicles/vehicle.h"

namespace vesk {

VESK_REGISTER(AdvancedRagdollController)

void BoneTransformInfo::Reflect(RecordBuilder<BoneTransformInfo>& b) {
  b.Field(VESK_MEMBER(BoneTransformInfo, bone))
      .Field(VESK_MEMBER(BoneTransformInfo, StoredPosition))
      .Field(VESK_MEMBER(BoneTransformInfo, StoredRotation));
}

void AdvancedRagdollController::Reflect(TypeBuilder<AdvancedRagdollController>& t) {
  t.Purpose(
      "Switches the character between animation and a ragdoll of its bones, and blends it back up from the "
      "ground.");
  using C = AdvancedRagdollController;
  t.Field(VESK_MEMBER(C, State))
      .Field(VESK_MEMBER(C, RagdollEnabled))
      .Field(VESK_MEMBER(C, TimeToGetUp))
      .Unit("seconds")
      .Min(0)
      .Field(VESK_MEMBER(C, BlendSpeed))
      .Unit("per second")
      .Above(0)
      .Field(VESK_MEMBER(C, RagdollDrag))
      .Min(0)
      .Field(VESK_MEMBER(C, RagdollWhenPressKeyG))
      .Field(VESK_MEMBER(C, AllBones))
      .Field(VESK_MEMBER(C, RagdollBones))
      .Hidden(VESK_MEMBER(C, player))
      .Hidden(VESK_MEMBER(C, animator))
      .Hidden(VESK_MEMBER(C, rigidBody))
      .Hidden(VESK_MEMBER(C, Hips))
      .Hidden(VESK_MEMBER(C, HipsParent))
      .Hidden(VESK_MEMBER(C, Head))
      .Hidden(VESK_MEMBER(C, HipsRigidbody))
      .Hidden(VESK_MEMBER(C, bones))
      .Hidden(VESK_MEMBER(C, GetUpFromBelly))
      .Hidden(VESK_MEMBER(C, BlendAmount));
  t.Method(VESK_MEMBER(C, SetWaitStablePositionInvoked));
}

namespace {

constexpr const char* kGetUpFromBelly = "Get Up From Belly";
constexpr const char* kGetUpFromBack = "Get Up From Back";
constexpr const char* kGetUpCall = "SetWaitStablePositionInvoked";
// Turns smaller than this are rounding, not a change of pose; applying them
// would teleport a resting limb every frame.
constexpr float kNegligibleTurnDegrees = 0.01f;

}  // namespace

// ---- set-up ----

void AdvancedRagdollController::Start() {
  player = GetComponent<ThirdPersonController>();
  animator = GetComponent<Animator>();
  rigidBody = GetComponent<Rigidbody>();
  if (!animator || !player) return;

  const std::string& object = gameObject()->name();

  Transform* hips = animator->GetBoneTransform(HumanBodyBones::Hips);
  if (!hips) {
    Log::Warning("AdvancedRagdollController on '" + object +
                 "': the animator has no hips bone; the ragdoll stays off");
    return;
  }
  Hips = hips;
  HipsParent = hips->parent();
  HipsRigidbody = hips->GetComponent<Rigidbody>();
  Head = animator->GetBoneTransform(HumanBodyBones::Head);
  if (!HipsRigidbody)
    Log::Warning("AdvancedRagdollController on '" + object + "': no rigid body on the hips '" + hips->name() +
                 "'; a knocked-down character will not get up");

  RagdollBones.clear();
  for (Rigidbody* limb : hips->GetComponentsInChildren<Rigidbody>()) RagdollBones.emplace_back(limb);
  AllBones.clear();
  bones.clear();
  for (Transform* bone : hips->GetComponentsInChildren<Transform>()) {
    AllBones.emplace_back(bone);
    BoneTransformInfo info;
    info.bone = bone;
    bones.push_back(info);
  }

  // The character's own capsule stays enabled around the limbs: without this
  // the animated limbs would shove the capsule, and the moving kinematic
  // capsule would kick the lying body.
  std::vector<Collider*> own = GetComponents<Collider>();
  for (Collider* limbCollider : hips->GetComponentsInChildren<Collider>())
    for (Collider* c : own) Physics::IgnoreCollision(c, limbCollider, true);

  SetActiveRagdoll(false, false);
}

bool AdvancedRagdollController::Ready() const {
  return animator && player && Hips;
}

// ---- the switch ----

void AdvancedRagdollController::SetActiveRagdoll(bool Enabled, bool Inertia) {
  for (const Ref<Rigidbody>& limb : RagdollBones)
    if (Rigidbody* b = limb) b->SetIsKinematic(!Enabled);

  RagdollEnabled = Enabled;
  if (Animator* a = animator) a->SetEnabled(!Enabled);

  if (Inertia) {
    const Vector3 carried = rigidBody ? rigidBody->velocity() : Vector3::zero;
    for (const Ref<Rigidbody>& limb : RagdollBones) {
      Rigidbody* b = limb;
      if (!b) continue;
      b->SetVelocity(carried);
      b->SetAngularVelocity(Vector3::zero);
      b->SetAngularDrag(RagdollDrag);
    }
  }

  ThirdPersonController* character = player;
  if (Enabled) {
    if (character) {
      character->DisableLocomotion();
      character->IsDriving = false;
      if (Vehicle* vehicle = character->VehicleInArea) vehicle->IsOn = false;
    }
    if (Rigidbody* body = rigidBody) body->SetIsKinematic(true);
  } else {
    if (Rigidbody* body = rigidBody) body->SetIsKinematic(false);
  }
  if (Rigidbody* body = rigidBody)
    body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
}

void AdvancedRagdollController::SetWaitStablePositionInvoked() {
  State = RagdollState::WaitStablePosition;
}

// ---- each frame ----

void AdvancedRagdollController::Update() {
  if (!Ready()) return;

  if (RagdollWhenPressKeyG && Input::GetKeyDown(KeyCode::G)) State = RagdollState::Ragdolled;

  switch (State) {
    case RagdollState::Animated:
      if (!animator->enabled()) {
        animator->SetEnabled(true);
        RagdollEnabled = false;
        SetActiveRagdoll(false, false);
        // Sent back to Animated straight from the ragdoll: the hips would
        // otherwise stay a loose object outside the character.
        if (!Hips->parent() && HipsParent) Hips->SetParent(HipsParent, true);
        if (player->DisableAllMove) player->DisableAllMove = false;
      }
      break;
    case RagdollState::Ragdolled:
      KnockDown();
      break;
    case RagdollState::WaitStablePosition:
      // The get-up waits for a body at rest: one pushed or still rolling
      // when the timer comes due would stand up mid-roll, facing whichever
      // way it happened to lie that frame.
      TrackRest();
      if (RagdollEnabled && !BodyAtRest()) {
        FollowBody();
        break;
      }
      GetUp();
      State = RagdollState::BlendToAnim;
      break;
    case RagdollState::BlendToAnim:
      break;
  }

  ProbeBelly();
}

void AdvancedRagdollController::KnockDown() {
  bool released = false;
  if (!RagdollEnabled) {
    // The hips leave the character and the character joins them while its
    // body is still dynamic, so the jump from the feet up to the hips is a
    // teleport. Made kinematic first, the body would read that jump as one
    // step's motion: a velocity spike no body had.
    Hips->SetParent(nullptr, true);
    transform()->SetPosition(Hips->position());
    SetActiveRagdoll(true, true);
    GetUpFromBelly = false;
    restSeconds_ = 0;
    released = true;
  }
  // Scheduled once, the first time the body has rested; later movement does
  // not cancel it (the get-up then waits for rest again). In the frame the
  // limbs are released their speed is only the character's copied velocity,
  // not a sign of rest.
  if (!released) TrackRest();
  if (BodyAtRest() && !IsInvoking(kGetUpCall)) Invoke(kGetUpCall, TimeToGetUp);
  FollowBody();
}

void AdvancedRagdollController::FollowBody() {
  // Lying, the character turns toward the body direction at a bounded rate: a body that rolls
  // from its back onto its belly reverses that direction in one frame, and the character comes
  // round over a moment instead of swinging round at once.
  if (!Hips->parent()) TurnToBodyDirection(kLyingTurnRate * Time::deltaTime());
  transform()->SetPosition(Hips->position());
}

void AdvancedRagdollController::TrackRest() {
  // Only the hips count: hands and feet twitch against the ground long after
  // the body has settled.
  Rigidbody* hips = HipsRigidbody;
  const bool still = RagdollEnabled && hips && hips->speed() < kRestSpeed &&
                     hips->angularVelocity().magnitude() < kRestAngularSpeed;
  restSeconds_ = still ? restSeconds_ + Time::deltaTime() : 0.0f;
}

bool AdvancedRagdollController::BodyAtRest() const {
  return RagdollEnabled && restSeconds_ >= kRestSeconds;
}

void AdvancedRagdollController::GetUp() {
  // The character takes the body's direction in full before the lying pose is stored, so that
  // the pose, kept relative to the character, blends from exactly where the body lies.
  Hips->SetParent(HipsParent, true);
  TurnToBodyDirection(180);
  for (BoneTransformInfo& info : bones) {
    Transform* bone = info.bone;
    if (!bone) continue;
    info.StoredPosition = bone->localPosition();
    info.StoredRotation = bone->localRotation();
  }
  SetActiveRagdoll(false, false);
  BlendAmount = 1;
  animator->Play(GetUpFromBelly ? kGetUpFromBelly : kGetUpFromBack, 0, 0.0f);
}

Vector3 AdvancedRagdollController::BodyDirection() const {
  Transform* hips = Hips;
  Transform* head = Head;
  if (!hips || !head) return Vector3::zero;
  Vector3 d = hips->position() - head->position();
  d.y = 0;
  if (d.sqrMagnitude() < kMinBodyDirectionLength * kMinBodyDirectionLength) return Vector3::zero;
  d = d.normalized();
  return GetUpFromBelly ? -d : d;
}

void AdvancedRagdollController::TurnToBodyDirection(float maxDegrees) {
  const Vector3 direction = BodyDirection();
  if (direction == Vector3::zero) return;
  Transform* t = transform();
  Vector3 facing = t->forward();
  facing.y = 0;
  // About the vertical: a turn of half a round never tips the character over.
  const float degrees =
      Mathf::Clamp(Vector3::SignedAngle(facing, direction, Vector3::up), -maxDegrees, maxDegrees);
  if (std::fabs(degrees) > kNegligibleTurnDegrees) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, Vector3::up);
    t->SetRotation(turn * t->rotation());
    // The hips turned with the character when attached; turn them back so the
    // body stays where it lies.
    if (Hips->IsChildOf(t)) Hips->SetRotation(Quaternion::Inverse(turn) * Hips->rotation());
  }

  const Quaternion upright = Quaternion::FromToRotation(t->up(), Vector3::up);
  if (Quaternion::Angle(upright, Quaternion::identity()) > kNegligibleTurnDegrees)
    t->SetRotation(upright * t->rotation());
}

void AdvancedRagdollController::ProbeBelly() {
  // Face down is the belly side (the hips' forward) turned toward the
  // ground. A body rolling over its side passes through level, so the flag
  // changes only once the belly clearly faces down or up; in between it keeps
  // what it was and the character's heading, which follows it, does not flip
  // back and forth.
  const float facing = Hips->forward().y;
  if (facing < -kBellyTurnMargin)
    GetUpFromBelly = true;
  else if (facing > kBellyTurnMargin)
    GetUpFromBelly = false;
}

// ---- after the frame's animation ----

void AdvancedRagdollController::LateUpdate() {
  if (!Ready() || State != RagdollState::BlendToAnim) return;
  for (const BoneTransformInfo& info : bones) {
    Transform* bone = info.bone;
    if (!bone) continue;
    bone->SetLocalPosition(Vector3::Lerp(bone->localPosition(), info.StoredPosition, BlendAmount));
    bone->SetLocalRotation(Quaternion::Slerp(bone->localRotation(), info.StoredRotation, BlendAmount));
  }
  BlendAmount = Mathf::MoveTowards(BlendAmount, 0.0f, BlendSpeed * Time::deltaTime());
  if (BlendAmount <= 0) State = RagdollState::Animated;
}

void AdvancedRagdollController::OnDestroy() {
  // Lying, the hips are a root object of their own; without this a removed
  // character would leave its body behind.
  Transform* hips = Hips;
  if (hips && !hips->parent() && !hips->gameObject()->IsDestroyPending()) Destroy(hips->gameObject());
}

}  // namespace vesk
