// The character in the debug view: the ground check box, the wall and step
// probes as the input and locomotion steps cast them, and, while armed, the
// hand targets the arm IK pulls the hands to with the elbows they bend.
#include <utility>

#include "platform/animation/animator.h"
#include "platform/core/debug_draw.h"
#include "platform/core/transform.h"
#include "player/third_person_controller.h"

namespace vesk {

void ThirdPersonController::OnDrawGizmos(DebugDraw& draw) const {
  const Transform* t = transform();
  const Vector3 up = t->up();
  draw.Box(t->position() + up * GroundCheckHeighOfsset, t->rotation(),
           Vector3(GroundCheckRadious, GroundCheckSize, GroundCheckRadious), debug_colors::kProbe);
  if (const Transform* dir = DirectionTransform) {
    draw.Ray(t->position() + up * 1.0f, dir->forward(), 0.6f, debug_colors::kProbe);
    const Vector3 stepOrigin = t->position() + up * FootstepHeight + dir->forward() * ForwardStepOffset;
    draw.Ray(stepOrigin, -up, FootstepHeight - StepHeight, debug_colors::kProbe);
  }
  if (!IsArmed) return;
  constexpr float kMarker = 0.08f;
  if (const Transform* right = IKPositionRightHand)
    draw.Cross(right->position(), kMarker, debug_colors::kRightHand);
  if (const Transform* left = IKPositionLeftHand)
    draw.Cross(left->position(), kMarker, debug_colors::kLeftHand);
  if (const Animator* a = anim) {
    for (auto [bone, color] : {std::pair{HumanBodyBones::RightLowerArm, debug_colors::kRightHand},
                               std::pair{HumanBodyBones::LeftLowerArm, debug_colors::kLeftHand}})
      if (const Transform* elbow = a->GetBoneTransform(bone))
        draw.Sphere(elbow->position(), kMarker * 0.5f, color);
  }
}

}  // namespace vesk
