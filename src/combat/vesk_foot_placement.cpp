/*
 * Works in the animator's IK pass for layer 0. FootPlacementPositions first casts for ground under
 * both feet and eases each foot's height, tilt and weights; OnAnimatorIK then records the animated
 * heights, lets BodyPlacement adjust the body, and hands the eased values to the animator as foot
 * goals. The steps share fields that carry over between passes, so their order matters: the
 * animated lifts come from the preceding pass. Both feet and the four markers must have been found
 * at start-up, or the pass does nothing.
 */
#include "combat/vesk_foot_placement.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/debug_draw.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

namespace vesk {

namespace {
constexpr const char* kStartCall = "StartFootPlacement";
constexpr const char* kUnblockCall = "DisableBlock";
constexpr float kStartDelay = 0.1f;
constexpr float kUnblockDelay = 0.5f;
// The foot casts start a little ahead of the ankle, toward the toes.
constexpr float kCastAheadOfAnkle = 0.12f;
// A body height that jumps this much between passes (a teleport, a landing) is left alone.
constexpr float kBodyJump = 1;

// A cast that misses is stored as a cleared RaycastHit, so a zero point is the sign of no ground.
bool Found(const RaycastHit& hit) {
  return hit.point != Vector3(0, 0, 0);
}

// The rotation that tilts world up onto the ground's normal, scaled by `weight`.
Quaternion TiltTo(Vector3 normal, float weight) {
  if (normal == Vector3(0, 0, 0)) return Quaternion::identity();
  return Quaternion::AngleAxis(Vector3::Angle(Vector3::up, normal) * weight,
                               Vector3::Cross(Vector3::up, normal));
}
}  // namespace

VESK_REGISTER(VeskFootPlacement)

void VeskFootPlacement::Reflect(TypeBuilder<VeskFootPlacement>& t) {
  t.Purpose("Places the character's feet and body on uneven ground (stairs, slopes).");
  using C = VeskFootPlacement;
  t.Hidden(VESK_MEMBER(C, Started))
      .Field(VESK_MEMBER(C, BlockBodyPositioning))
      .Field(VESK_MEMBER(C, EnableFootPlacement))
      .Field(VESK_MEMBER(C, AdvancedMode))
      .Field(VESK_MEMBER(C, GroundLayers))
      .Field(VESK_MEMBER(C, RaycastMaxDistance))
      .Unit("metres")
      .Field(VESK_MEMBER(C, RaycastHeight))
      .Unit("metres")
      .Field(VESK_MEMBER(C, FootHeight))
      .Unit("metres")
      .Field(VESK_MEMBER(C, MaxStepHeight))
      .Unit("metres")
      .Field(VESK_MEMBER(C, UseDynamicFootPlacing))
      .Field(VESK_MEMBER(C, LeftFootHeightCurveName))
      .EditableWhen("UseDynamicFootPlacing", false)
      .Field(VESK_MEMBER(C, RightFootHeightCurveName))
      .EditableWhen("UseDynamicFootPlacing", false)
      .Field(VESK_MEMBER(C, SmoothIKTransition))
      .Field(VESK_MEMBER(C, FootHeightMultiplier))
      .Field(VESK_MEMBER(C, GlobalWeight))
      .Hidden(VESK_MEMBER(C, TransitionIKtoFKWeight))
      .Hidden(VESK_MEMBER(C, LeftFootHeightFromGround))
      .Hidden(VESK_MEMBER(C, RightFootHeightFromGround))
      .Hidden(VESK_MEMBER(C, LeftFootRotationWeight))
      .Hidden(VESK_MEMBER(C, RightFootRotationWeight))
      .Hidden(VESK_MEMBER(C, LeftHit))
      .Hidden(VESK_MEMBER(C, RightHit))
      .Field(VESK_MEMBER(C, radius))
      .Unit("metres")
      .Field(VESK_MEMBER(C, EnableDynamicBodyPlacing))
      .Field(VESK_MEMBER(C, UpAndDownForce))
      .Field(VESK_MEMBER(C, MaxBodyCrouchHeight))
      .Unit("metres")
      .Field(VESK_MEMBER(C, JustCalculateBodyPosition))
      .Field(VESK_MEMBER(C, KeepCharacterOnGround))
      .Field(VESK_MEMBER(C, RaycastDistanceToGround))
      .Unit("metres")
      .Field(VESK_MEMBER(C, BodyHeightPosition))
      .Unit("metres")
      .Field(VESK_MEMBER(C, Force))
      .Hidden(VESK_MEMBER(C, TheresGroundBelow))
      .Field(VESK_MEMBER(C, GroundCheckRadius))
      .Unit("metres")
      .Hidden(VESK_MEMBER(C, LastBodyPositionY))
      .Hidden(VESK_MEMBER(C, NewAnimationBodyPosition))
      .Hidden(VESK_MEMBER(C, BodyPositionOffset))
      .Hidden(VESK_MEMBER(C, Animation_Y_BodyPosition))
      .Hidden(VESK_MEMBER(C, GroundAngle))
      .Unit("degrees");
  t.Method(VESK_MEMBER(C, StartFootPlacement))
      .Method(VESK_MEMBER(C, DisableBlock))
      .Method(VESK_MEMBER(C, GetFootPlacementDependencies));
}

// ---- start-up ----

void VeskFootPlacement::Start() {
  Invoke(kStartCall, kStartDelay);
  GetFootPlacementDependencies();
}

Transform* VeskFootPlacement::CreateMarker(const char* name, Transform* at) {
  GameObject* marker = gameObject()->scene()->CreateGameObject(name);
  Transform* t = marker->transform();
  t->SetPositionAndRotation(at->position(), at->rotation());
  t->hideFlags = HideAndDontSave;
  return t;
}

void VeskFootPlacement::GetFootPlacementDependencies() {
  if (GroundLayers.value == 0) GroundLayers = LayerMask::GetMask({"Default"});
  // A repeated call stops here once a foot is known, so it does not create a second set of
  // markers.
  if (LeftFoot || RightFoot) return;
  anim = GetComponent<Animator>();
  Animator* a = anim;
  if (!a) return;
  LeftFoot = a->GetBoneTransform(HumanBodyBones::LeftFoot);
  RightFoot = a->GetBoneTransform(HumanBodyBones::RightFoot);
  Transform* left = LeftFoot;
  Transform* right = RightFoot;
  if (!left || !right) return;
  const Vector3 back = transform()->forward() * 0.1f;
  SmothedLeftFootPosition = left->position() - back;
  SmothedRightFootPosition = right->position() - back;
  SmothedLeftFootRotation = left->rotation();
  SmothedRightFootRotation = right->rotation();
  LeftFootPlaceBase = CreateMarker("Left Foot Position", left);
  RightFootPlaceBase = CreateMarker("Right Foot Position", right);
  Transform* leftUp = CreateMarker("Left Foot BASE UP", left);
  Transform* rightUp = CreateMarker("Right Foot BASE UP", right);
  // The tilt markers are attached so that their up and forward axes turn with the foot; the ground
  // markers stay unattached because each pass places them in world space.
  leftUp->SetParent(left, true);
  rightUp->SetParent(right, true);
  LeftFootBase_UP = leftUp;
  RightFootBase_UP = rightUp;
}

void VeskFootPlacement::StartFootPlacement() {
  Started = true;
  Transform* left = LeftFoot;
  Transform* right = RightFoot;
  if (Transform* base = LeftFootPlaceBase; base && left) base->SetPosition(left->position());
  if (Transform* base = RightFootPlaceBase; base && right) base->SetPosition(right->position());
}

void VeskFootPlacement::DisableBlock() {
  BlockBodyPositioning = false;
  // Height easing must restart from the animated height; the stored one dates from before the
  // block and would make the body slide from there.
  LastBodyPositionY = Animation_Y_BodyPosition;
}

// ---- the IK pass ----

void VeskFootPlacement::OnAnimatorIK(int layerIndex) {
  // The easing below advances by a whole frame's time, so running it for further layers would
  // speed it up.
  if (layerIndex != 0) return;
  Animator* a = anim;
  Transform* left = LeftFoot;
  Transform* right = RightFoot;
  if (!a || !left || !right || !LeftFootPlaceBase || !RightFootPlaceBase || !LeftFootBase_UP ||
      !RightFootBase_UP)
    return;
  // Must run before the weight test below: its last step fades TransitionIKtoFKWeight, which
  // starts at 0 and could otherwise never climb past 0.1.
  FootPlacementPositions();
  // Read before BodyPlacement can change the body, and before the early return so that
  // DisableBlock gets a current value.
  Animation_Y_BodyPosition = a->bodyPosition().y;
  if (TransitionIKtoFKWeight < 0.1f || GlobalWeight < 0.01f || !Found(RightHitPlaceBase) ||
      !EnableFootPlacement)
    return;
  const float rootY = transform()->position().y;
  // Height of the animated sole above the root, kept for the next pass's lift. With the root at 0,
  // the ankle at 0.38 and FootHeight 0.08 it is 0.3; a FootHeightMultiplier of 0.6 turns that into
  // a lift of 0.18.
  AnimationLeftFootPositionY = std::clamp(std::fabs(rootY - (left->position().y - FootHeight)), 0.0f, 1.0f);
  AnimationRightFootPositionY = std::clamp(std::fabs(rootY - (right->position().y - FootHeight)), 0.0f, 1.0f);
  BodyPlacement();

  const float weight = TransitionIKtoFKWeight * GlobalWeight;
  auto place = [&](AvatarIKGoal goal, bool hit, const RaycastHit& ground, Transform* bone, Vector3 smoothed,
                   Quaternion smoothedRotation, float rotationWeight) {
    // Ground at or above the root plus RaycastHeight is refused and the foot keeps its animated
    // pose: with the root at 0 and RaycastHeight 1, ground at 1.2 sets no goal.
    if (!hit || !(ground.point.y < rootY + RaycastHeight)) return;
    const Vector3 p = bone->position();
    a->SetIKPosition(goal, Vector3(p.x, smoothed.y, p.z));
    a->SetIKPositionWeight(goal, weight);
    a->SetIKRotationWeight(goal, rotationWeight * weight);
    // The ground tilt is applied on the left, in world axes, so it leans the animated rotation
    // instead of replacing it.
    a->SetIKRotation(goal, smoothedRotation * a->GetIKRotation(goal));
  };
  place(AvatarIKGoal::LeftFoot, LeftHit, LeftHitPlaceBase, left, SmothedLeftFootPosition,
        SmothedLeftFootRotation, LeftFootRotationWeight);
  place(AvatarIKGoal::RightFoot, RightHit, RightHitPlaceBase, right, SmothedRightFootPosition,
        SmothedRightFootRotation, RightFootRotationWeight);
}

void VeskFootPlacement::FootPlacementPositions() {
  const float dt = Time::deltaTime();
  Animator* a = anim;
  Transform* self = transform();
  const Vector3 up = self->up();
  const Vector3 rootPosition = self->position();

  // 1. Each foot's lift.
  if (UseDynamicFootPlacing) {
    LeftFootHeightFromGround = AnimationLeftFootPositionY * FootHeightMultiplier;
    RightFootHeightFromGround = AnimationRightFootPositionY * FootHeightMultiplier;
  } else if (a) {
    LeftFootHeightFromGround =
        Mathf::Lerp(LeftFootHeightFromGround, a->GetFloat(LeftFootHeightCurveName) * 0.5f, dt * 20);
    RightFootHeightFromGround =
        Mathf::Lerp(RightFootHeightFromGround, a->GetFloat(RightFootHeightCurveName) * 0.5f, dt * 20);
  }

  // The reference members write straight through to the component's fields, letting one loop serve
  // both feet. The lift is a copy, so both lifts must be settled before the array is built.
  struct Foot {
    Transform* bone;
    Transform* base;
    Transform* tilt;
    RaycastHit& hit;
    bool& found;
    float& height;
    float lift;
    Vector3& smoothed;
    Quaternion& smoothedRotation;
    float& rotationWeight;
    float rate;
  };
  Foot feet[] = {
      {LeftFoot, LeftFootPlaceBase, LeftFootBase_UP, LeftHitPlaceBase, LeftHit, LeftFootHeight,
       LeftFootHeightFromGround, SmothedLeftFootPosition, SmothedLeftFootRotation, LeftFootRotationWeight,
       15},
      {RightFoot, RightFootPlaceBase, RightFootBase_UP, RightHitPlaceBase, RightHit, RightFootHeight,
       RightFootHeightFromGround, SmothedRightFootPosition, SmothedRightFootRotation, RightFootRotationWeight,
       20},
  };
  for (Foot& f : feet) {
    // 2–3. The ground under the foot, felt from above it and a little toward the toes.
    const Vector3 origin = f.bone->position() + up * RaycastHeight + f.tilt->forward() * kCastAheadOfAnkle;
    // A miss clears the hit, or the ground from an earlier pass would still hold the foot.
    if (!Physics::SphereCast(origin, radius, -up, f.hit, RaycastMaxDistance, GroundLayers.value))
      f.hit = RaycastHit();
    f.found = Found(f.hit);
    f.base->SetPosition(f.found ? f.hit.point : f.bone->position());
    // 4. A tilted foot stands its ankle a little higher or lower.
    const float tilt = Vector3::SignedAngle(f.tilt->up(), up, self->right());
    // Each 50 degrees of tilt shifts the ankle by 0.1 m: at FootHeight 0.08, a signed tilt of 20
    // degrees gives 0.04 and -20 gives 0.12.
    f.height = std::clamp(FootHeight + tilt / -500.0f, -0.2f, 0.2f);
    // 5. Where the ankle should be, eased.
    if (f.found) {
      // Ground at or above the step limit is replaced by the root's level. With an upright root at
      // 0, MaxStepHeight 0.6, FootHeight 0.08 and no lift, ground at 0.7 gives a target height of
      // 0.08.
      const Vector3 target = f.hit.point.y < rootPosition.y + MaxStepHeight
                                 ? f.base->position() + f.hit.normal * f.height + up * f.lift
                                 : rootPosition + up * FootHeight + up * f.lift;
      f.smoothed = Vector3::Lerp(f.smoothed, target, dt * f.rate);
    } else {
      // Following the bone while there is no ground lets the easing start from the foot's real
      // position when ground returns.
      f.smoothed = f.bone->position();
    }
    // 6. The foot's tilt follows the ground.
    f.base->SetRotation(TiltTo(f.hit.normal, GlobalWeight));
    f.smoothedRotation = Quaternion::Lerp(f.smoothedRotation, f.base->rotation(), dt * 20);
    // 7. A foot on the ground takes the tilt; a lifted one lets it go.
    f.rotationWeight =
        f.lift < 0.3f ? Mathf::Lerp(f.rotationWeight, 1, dt * 8) : Mathf::Lerp(f.rotationWeight, 0, dt);
  }
  // 8. The fade in and out.
  TransitionIKtoFKWeight = Mathf::Lerp(TransitionIKtoFKWeight, SmoothIKTransition ? 1.0f : 0.0f, dt * 5);
}

void VeskFootPlacement::OnDrawGizmos(DebugDraw& draw) const {
  const Transform* self = transform();
  const Vector3 up = self->up();
  // The origins repeat those of FootPlacementPositions and must change with them.
  for (auto [foot, tilt] : {std::pair{LeftFoot.get(), LeftFootBase_UP.get()},
                            std::pair{RightFoot.get(), RightFootBase_UP.get()}}) {
    if (!foot) continue;
    const Vector3 ahead = tilt ? tilt->forward() * kCastAheadOfAnkle : Vector3();
    const Vector3 origin = foot->position() + up * RaycastHeight + ahead;
    draw.Ray(origin, -up, RaycastMaxDistance, debug_colors::kProbe);
    draw.Sphere(origin - up * RaycastMaxDistance, radius, debug_colors::kProbe);
  }
  const Vector3 from = self->position() + up * RaycastDistanceToGround;
  draw.Ray(from, -up, RaycastDistanceToGround + 0.2f, debug_colors::kProbe);
}

void VeskFootPlacement::BodyPlacement() {
  const float dt = Time::deltaTime();
  Animator* a = anim;
  if (!a) return;
  Transform* self = transform();
  const Vector3 up = self->up();

  // 1. The ground under the root.
  const Vector3 from = self->position() + up * RaycastDistanceToGround;
  // Starting above the root also finds ground that has risen over it. A miss is cleared, or
  // TheresGroundBelow would stay true on old ground.
  if (!Physics::SphereCast(from, GroundCheckRadius, -up, HitGroundBodyPlacement,
                           RaycastDistanceToGround + 0.2f, GroundLayers.value))
    HitGroundBodyPlacement = RaycastHit();
  TheresGroundBelow = Found(HitGroundBodyPlacement);
  GroundAngle = TheresGroundBelow ? Vector3::Angle(Vector3::up, HitGroundBodyPlacement.normal) : 0;

  // 2. Pressing the root onto the ground.
  if (KeepCharacterOnGround) {
    BodyHeightPosition = std::clamp(BodyHeightPosition, MinBodyHeightPosition, MaxBodyPositionHeight);
    if (TheresGroundBelow) {
      Vector3 p = self->position();
      p.y = Mathf::Lerp(p.y, HitGroundBodyPlacement.point.y - BodyHeightPosition,
                        Force * Time::fixedDeltaTime());
      self->SetPosition(p);
    }
  }

  // 3. Back on the ground: the block lifts half a second later.
  if (TheresGroundBelow && BlockBodyPositioning && !IsInvoking(kUnblockCall))
    Invoke(kUnblockCall, kUnblockDelay);

  // Read again, since the press above may have just moved the root.
  const float rootY = self->position().y;
  if (EnableDynamicBodyPlacing && !BlockBodyPositioning) {
    // 4. Lower the body so the lower foot reaches its ground.
    if (!Found(LeftHitPlaceBase) || !Found(RightHitPlaceBase) || LastBodyPositionY == 0) {
      // Without ground under both feet, or before a height has been stored, there is nothing to
      // ease from: the body stays at its animated height and easing restarts from there.
      BodyPositionOffset = 0;
      LastBodyPositionY = Animation_Y_BodyPosition;
      NewAnimationBodyPosition = a->bodyPosition();
      return;
    }
    // Each foot's ground is paired with the other foot's lift.
    const float toLeft = (LeftHitPlaceBase.point.y - rootY) - 0.5f * RightFootHeightFromGround;
    const float toRight = (RightHitPlaceBase.point.y - rootY) - 0.5f * LeftFootHeightFromGround;
    // The lower demand wins, and the offset never raises the body. With the root at 0, no lifts,
    // left ground at -0.3 and right at 0, the demands are -0.3 and 0, so the body drops 0.3 m;
    // left ground at -0.9 would stop at a MaxBodyCrouchHeight of 0.65.
    BodyPositionOffset = std::clamp(std::min(toLeft, toRight), -MaxBodyCrouchHeight, 0.0f);
    Vector3 body = a->bodyPosition() + up * BodyPositionOffset;
    // Steeper ground speeds up the easing: at UpAndDownForce 10 a 30 degree slope gives a rate of
    // 11.5, so a 0.02 s pass covers 0.23 of the gap.
    body.y = Mathf::Lerp(LastBodyPositionY, body.y, (UpAndDownForce + GroundAngle / 20) * dt);
    NewAnimationBodyPosition = body;
    if (!JustCalculateBodyPosition && std::fabs(Animation_Y_BodyPosition - LastBodyPositionY) < kBodyJump)
      a->SetBodyPosition(body);
    // Read back from the animator, because the computed height may not have been applied; the next
    // pass then eases from the height actually in use.
    LastBodyPositionY = a->bodyPosition().y;
  } else if (TheresGroundBelow && !BlockBodyPositioning) {
    // 5. Dynamic placing switched off: ease back to the animated height.
    Vector3 body = a->bodyPosition() + up * BodyPositionOffset;
    // The lowering is left out of the target height, so the body moves from its last height to the
    // animated one.
    body.y = Mathf::Lerp(LastBodyPositionY, Animation_Y_BodyPosition, UpAndDownForce * dt);
    NewAnimationBodyPosition = body;
    a->SetBodyPosition(body);
    LastBodyPositionY = body.y;
  }
}

}  // namespace vesk
