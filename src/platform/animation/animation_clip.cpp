#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace vesk {
namespace {

// Index of the key at or before t (times non-empty, t inside the key range).
size_t SegmentAt(const std::vector<float>& times, float t) {
  auto it = std::upper_bound(times.begin(), times.end(), t);
  return static_cast<size_t>(it - times.begin()) - 1;
}

// Keys a few degrees apart (dense, sampled clips) blend linearly and are
// renormalised, which is indistinguishable from a constant-speed blend there
// and much cheaper; keys far apart (hand-made poses) get the exact slerp.
Quaternion BlendKeys(Quaternion a, Quaternion b, float t) {
  float d = Quaternion::Dot(a, b);
  if (d < 0) {
    b = Quaternion(-b.x, -b.y, -b.z, -b.w);
    d = -d;
  }
  if (d < 0.95f) {
    // Keys are unit rotations already: no renormalising needed on either side.
    const float theta = std::acos(std::min(d, 1.0f));
    const float inv = 1.0f / std::sin(theta);
    const float wa = std::sin((1 - t) * theta) * inv, wb = std::sin(t * theta) * inv;
    return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w);
  }
  Quaternion q(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
  const float inv = 1.0f / std::sqrt(Quaternion::Dot(q, q));
  return Quaternion(q.x * inv, q.y * inv, q.z * inv, q.w * inv);
}

}  // namespace

Vector3 Vector3Curve::Evaluate(float t) const {
  if (times.empty()) return Vector3();
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  const size_t i = SegmentAt(times, t);
  const float span = times[i + 1] - times[i];
  return Vector3::LerpUnclamped(values[i], values[i + 1], (t - times[i]) / span);
}

Quaternion QuaternionCurve::Evaluate(float t) const {
  if (times.empty()) return Quaternion::identity();
  if (t <= times.front()) return values.front();
  if (t >= times.back()) return values.back();
  const size_t i = SegmentAt(times, t);
  const float span = times[i + 1] - times[i];
  return BlendKeys(values[i], values[i + 1], (t - times[i]) / span);
}

void AnimationClip::Finalize() {
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  rotationMask_ = 0;
  positionMask_ = 0;
  for (int b = 0; b < kHumanBoneCount; ++b) {
    if (!rotations[static_cast<size_t>(b)].empty()) rotationMask_ |= 1u << b;
    if (!positions[static_cast<size_t>(b)].empty()) positionMask_ |= 1u << b;
  }
}

RootMotionDelta AnimationClip::RootWithinCycle(float a, float b) const {
  const Quaternion ra = rootRotation.Evaluate(a);
  const Quaternion inv = Quaternion::Inverse(ra);
  RootMotionDelta d;
  d.position = inv * (rootPosition.Evaluate(b) - rootPosition.Evaluate(a));
  d.rotation = (inv * rootRotation.Evaluate(b)).normalized();
  return d;
}

RootMotionDelta AnimationClip::RootMotionBetween(float from, float to, bool looping) const {
  if (!hasRootMotion() || from == to || length <= 0) return {};
  if (!looping) return RootWithinCycle(std::clamp(from, 0.0f, length), std::clamp(to, 0.0f, length));
  // Split the interval at every cycle boundary it crosses; a whole cycle adds
  // the clip's full root offset, composed in the frame reached so far.
  const float dir = to > from ? 1.0f : -1.0f;
  RootMotionDelta total;
  float t = from;
  int guard = 0;
  while (t != to && guard++ < 64) {
    const float cycle = std::floor(t / length);
    float local = t - cycle * length;
    float boundary;
    if (dir > 0) {
      boundary = (cycle + 1) * length;
    } else {
      // Moving backwards from exactly a boundary belongs to the previous cycle.
      if (local <= 0) {
        local = length;
        boundary = (cycle - 1) * length;
      } else {
        boundary = cycle * length;
      }
    }
    const bool ends = dir > 0 ? to <= boundary : to >= boundary;
    const float end = ends ? to : boundary;
    const float localEnd = local + (end - t);
    total = total.Then(RootWithinCycle(local, localEnd));
    t = end;
  }
  return total;
}

}  // namespace vesk
