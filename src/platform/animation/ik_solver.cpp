#include "platform/animation/ik_solver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"

namespace vesk {

void SolveTwoBoneIK(Transform& upper, Transform& mid, Transform& end, Vector3 target, Vector3 preferredBend) {
  const Vector3 a = upper.position();
  const Vector3 b = mid.position();
  const Vector3 c = end.position();
  const float lab = (b - a).magnitude();
  const float lbc = (c - b).magnitude();
  if (lab < 1e-5f || lbc < 1e-5f || !target.IsFinite()) return;

  Vector3 toTarget = target - a;
  float d = toTarget.magnitude();
  Vector3 dir = d > 1e-6f ? toTarget / d : (c - a).normalized();
  if (dir == Vector3::zero) return;

  // The plane the limb bends in: from the animated pose while it is bent;
  // a straight limb takes the preferred bend direction.
  Vector3 n = Vector3::Cross(b - a, c - b);
  if (n.sqrMagnitude() < 1e-8f * lab * lab * lbc * lbc) n = Vector3::Cross(preferredBend, dir);
  n = n.normalized();
  Vector3 pole = Vector3::Cross(dir, n).normalized();
  if (pole == Vector3::zero) {
    pole = Vector3::ProjectOnPlane(b - a, dir).normalized();
    if (pole == Vector3::zero) return;
  }

  // Out of reach, the limb stretches straight at the target; too close, it
  // folds as far as it can. A hair of slack keeps the angles well defined.
  const float reachMax = (lab + lbc) * 0.9999f;
  const float reachMin = std::fabs(lab - lbc) * 1.0001f + 1e-5f;
  const float dc = std::clamp(d, reachMin, std::max(reachMin, reachMax));
  const float cosA = std::clamp((lab * lab + dc * dc - lbc * lbc) / (2 * lab * dc), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  const Vector3 newMid = a + (dir * cosA + pole * sinA) * lab;

  upper.SetRotation(Quaternion::FromToRotation(b - a, newMid - a) * upper.rotation());
  const Vector3 b1 = mid.position();
  const Vector3 c1 = end.position();
  const Vector3 reach = a + dir * dc;
  mid.SetRotation(Quaternion::FromToRotation(c1 - b1, reach - b1) * mid.rotation());
}

Vector3 ClampDirection(Vector3 dir, Vector3 forward, float maxDegrees) {
  dir = dir.normalized();
  forward = forward.normalized();
  if (dir == Vector3::zero || forward == Vector3::zero) return dir;
  const float angle = Vector3::Angle(forward, dir);
  if (angle <= maxDegrees) return dir;
  Vector3 axis = Vector3::Cross(forward, dir);
  if (axis.sqrMagnitude() < 1e-10f) axis = Vector3::up;
  return Quaternion::AngleAxis(maxDegrees, axis.normalized()) * forward;
}

void TurnChainToward(std::span<const LookBone> chain, Vector3 target, float weight, Vector3 forward,
                     float maxDegrees) {
  if (chain.empty() || weight <= 0) return;
  weight = std::min(weight, 1.0f);
  // Each bone takes its share of what is still missing, measured again after
  // the bones below it turned, so the last one ends exactly at `weight`.
  const float n = static_cast<float>(chain.size());
  float done = 0;
  for (size_t i = 0; i < chain.size(); ++i) {
    Transform* t = chain[i].bone;
    const Vector3 facing = t->rotation() * chain[i].axis;
    const Vector3 wanted = ClampDirection(target - t->position(), forward, maxDegrees);
    if (wanted == Vector3::zero || facing == Vector3::zero) return;
    const float goal = weight * static_cast<float>(i + 1) / n;
    const float share = done >= 1 ? 1 : (goal - done) / (1 - done);
    const Quaternion full = Quaternion::FromToRotation(facing, wanted);
    t->SetRotation(Quaternion::Slerp(Quaternion::identity(), full, share) * t->rotation());
    done = goal;
  }
}

}  // namespace vesk
