// How the character's feet meet the stairs: after the frame's animation and foot placement, the
// sole of each standing foot against the step straight beneath it, for the play tally.
#include <cmath>

#include "combat/vesk_foot_placement.h"
#include "platform/animation/animator.h"
#include "platform/core/play_tally.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "player/stairs.h"
#include "player/third_person_controller.h"

namespace vesk {

namespace {
// A foot lifted this far above the ground is stepping, not standing.
constexpr float kStandingLift = 0.3f;
// The measuring ray starts this far above the foot and reaches this far.
constexpr float kRayLift = 0.5f;
constexpr float kRayLength = 1.5f;
}  // namespace

void ThirdPersonController::LateUpdate() {
  PlayTally* tally = PlayTally::Current();
  auto* feet = GetComponent<VeskFootPlacement>();
  auto* animator = GetComponent<Animator>();
  if (!tally || !feet || !animator || !IsGrounded) return;
  const struct {
    HumanBodyBones bone;
    float lift;
  } sides[] = {{HumanBodyBones::LeftFoot, feet->LeftFootHeightFromGround},
               {HumanBodyBones::RightFoot, feet->RightFootHeightFromGround}};
  for (const auto& side : sides) {
    Transform* foot = animator->GetBoneTransform(side.bone);
    if (!foot || side.lift >= kStandingLift) continue;
    const Vector3 at = foot->position();
    const Vector3 from = at + Vector3(0, kRayLift, 0);
    if (!Stairs::AnyUnder(from, kRayLength)) continue;
    RaycastHit hit;
    if (!Physics::Raycast(from, Vector3::down, hit, kRayLength, feet->GroundLayers.value)) continue;
    const Collider* ground = hit.collider.get();
    if (!ground || !ground->GetComponent<Stairs>()) continue;
    const float gap = std::fabs(at.y - feet->FootHeight - hit.point.y);
    PlayTally::StairsStance& stance = tally->stairs;
    (feet->EnableFootPlacement && feet->enabled() ? stance.gapsOn : stance.gapsOff).push_back(gap);
  }
}

}  // namespace vesk
