#pragma once
// The limb and look-at solvers of the animator's IK pass, on transforms.
#include <span>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

class Transform;

/// Turns `upper` and `mid` so that `end` reaches `target` (or, out of reach,
/// points straight at it with the limb stretched). The limb keeps the plane it
/// bends in; a straight limb bends toward `preferredBend` (world direction,
/// e.g. forward for knees). Leaves the limb alone when a bone has no length.
void SolveTwoBoneIK(Transform& upper, Transform& mid, Transform& end, Vector3 target, Vector3 preferredBend);

/// Direction `dir` limited to at most `maxDegrees` away from `forward`.
Vector3 ClampDirection(Vector3 dir, Vector3 forward, float maxDegrees);

/// One bone of a look-at chain: the transform and the axis (in its own frame)
/// that faced the character's forward at rest.
struct LookBone {
  /// The bone turned.
  Transform* bone = nullptr;
  /// Direction in the bone's own frame that faced the character's forward at rest.
  Vector3 axis = Vector3::forward;
};

/// Turns a chain of bones (root first) so that the last one faces `target`
/// by `weight` (0: untouched, 1: exactly), sharing the turn equally among
/// them. The direction is limited to `maxDegrees` off `forward`.
void TurnChainToward(std::span<const LookBone> chain, Vector3 target, float weight, Vector3 forward,
                     float maxDegrees);

}  // namespace vesk
