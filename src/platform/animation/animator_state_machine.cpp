// The state machines of an animator's layers and the blending of the pose:
// each layer advances its state (and the state it fades into), fires the
// first transition whose conditions hold, and contributes its clips to the
// pose and the root motion by its weight.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/animation/animator_runtime.h"
#include "platform/core/transform.h"

namespace vesk {

// Turns an animator's states into one pose and one root motion step per update. UpdateLayers
// starts from the rest pose and advances each active layer's playback. AdvanceState flattens the
// state's motion into weighted clips, steps the time, gathers root motion and events, and sums the
// sampled bones into layerPose. MergeLayer then folds that sum over the layers below, and
// ApplyPose, which must run afterwards, writes the result to the bones. `clips` is scratch shared
// by these methods, so flattening another motion replaces what the previous state left there.
void PoseAccumulator::Clear() {
  ClearBones();
  rootPosition = Vector3();
  // The root rotation is a running sum, so it starts at all zeros; starting at identity would
  // count as an extra sample.
  rootRotation = Quaternion(0, 0, 0, 0);
  rootWeight = 0;
}

namespace {
// Sums of rotations stay on one side of the sphere so that blending takes the
// short way between them.
void AddAligned(Quaternion& sum, Quaternion q, float w) {
  // q and -q are the same rotation, so a sample on the far side is subtracted instead of
  // cancelling the sum. The first sample meets a zero sum, gets a dot of 0 and goes in unchanged.
  if (Quaternion::Dot(sum, q) < 0) w = -w;
  sum.x += q.x * w;
  sum.y += q.y * w;
  sum.z += q.z * w;
  sum.w += q.w * w;
}
// Normalised blend along the short way (inputs are unit rotations).
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
  // Negating t flips b, while s uses the absolute value so the two shares still add up to 1: t =
  // 0.25 becomes -0.25 and s stays 0.75.
  if (Quaternion::Dot(a, b) < 0) t = -t;
  const float s = 1 - std::fabs(t);
  const Quaternion q(a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t);
  const float len2 = Quaternion::Dot(q, q);
  if (len2 < 1e-12f) return a;
  const float inv = 1.0f / std::sqrt(len2);
  return Quaternion(q.x * inv, q.y * inv, q.z * inv, q.w * inv);
}
Quaternion NormalizedSum(const Quaternion& sum) {
  const float len2 = Quaternion::Dot(sum, sum);
  // Nothing summed, or samples that cancel out, leave no direction to normalise. The weights need
  // no division here because normalising removes the scale anyway.
  if (len2 < 1e-12f) return Quaternion::identity();
  const float inv = 1.0f / std::sqrt(len2);
  return Quaternion(sum.x * inv, sum.y * inv, sum.z * inv, sum.w * inv);
}
}  // namespace

// Leaves the root sums alone: UpdateLayers relies on this to replace the bones of a layer while
// keeping the root motion already gathered in the frame.
void PoseAccumulator::ClearBones() {
  rotation.fill(Quaternion(0, 0, 0, 0));
  position.fill(Vector3());
  rotationWeight.fill(0);
  positionWeight.fill(0);
}

// The weight is summed separately because the length of a quaternion sum depends on how well the
// samples agree, and MergeLayer needs the true coverage of the bone.
void PoseAccumulator::AddRotation(int bone, Quaternion q, float w) {
  AddAligned(rotation[static_cast<size_t>(bone)], q, w);
  rotationWeight[static_cast<size_t>(bone)] += w;
}

void PoseAccumulator::AddRoot(const RootMotionDelta& d, float w) {
  rootPosition += d.position * w;
  AddAligned(rootRotation, d.rotation, w);
  rootWeight += w;
}

// ------------------------------------------------------------ motions

void AnimatorRuntime::FlattenMotion(const Motion& m, float weight, float timeScale) {
  // A clip wins over a blend tree when both are set. Results are appended, so the caller clears
  // `clips` first.
  if (m.clip) {
    clips.push_back(ClipWeight{m.clip.get(), weight, timeScale});
    return;
  }
  if (!m.blendTree) return;
  const BlendTree& tree = *m.blendTree;
  const size_t n = tree.children.size();
  if (n == 0) return;
  // Child weights live on a stack so that nested trees can reuse the buffer.
  const size_t base = blendScratch.size();
  blendScratch.resize(base + n, 0.0f);
  // A negative index means the axis has no parameter and reads as 0.
  const float x = tree.parameter >= 0 ? values[static_cast<size_t>(tree.parameter)].f : 0.0f;
  const float y = tree.parameterY >= 0 ? values[static_cast<size_t>(tree.parameterY)].f : 0.0f;
  tree.ComputeWeights(x, y, blendScratch.data() + base);
  for (size_t i = 0; i < n; ++i) {
    // Read through the index each time: a nested tree can grow blendScratch and move its storage,
    // which would leave a pointer dangling.
    const float w = blendScratch[base + i];
    // Weights and time scales multiply on the way down: a child at 0.4 inside a tree weighted 0.5
    // ends at 0.2. Children with next to no weight are dropped, so their clips are not sampled.
    if (w > 1e-5f) FlattenMotion(tree.children[i].motion, weight * w, timeScale * tree.children[i].timeScale);
  }
  blendScratch.resize(base);
}

float AnimatorRuntime::FlattenedLength() const {
  // The length of a blend is the blend of its children's lengths (each
  // shortened by its time scale), so that children stay in step.
  float length = 0;
  // Clips of 1 s at weight 0.25 and 2 s at weight 0.75 give 1.75 s; a time scale of 2 would halve
  // a clip's part.
  for (const ClipWeight& c : clips) length += c.weight * c.clip->length / c.timeScale;
  // An empty motion counts as one second, so AdvanceState never divides by zero.
  return length > 1e-6f ? length : 1.0f;
}

// For a blend tree this overwrites `clips`, so it must not be called while a loop over them is
// running or before they have been sampled. The result follows the current parameter values.
float AnimatorRuntime::MotionLength(const Motion& m) {
  if (m.clip) return m.clip->length;
  clips.clear();
  FlattenMotion(m, 1);
  return FlattenedLength();
}

float AnimatorRuntime::StateLength(const AnimatorState& s) {
  return s.motion.empty() ? 1.0f : MotionLength(s.motion);
}

// May be negative, which runs the state backwards; AdvanceState handles both directions.
float AnimatorRuntime::StateSpeed(const AnimatorState& s) const {
  float speed = s.speed;
  if (s.speedParameter >= 0) speed *= values[static_cast<size_t>(s.speedParameter)].f;
  return speed;
}

bool AnimatorRuntime::StateLoops(const AnimatorState& s, const AnimationClip* clip) const {
  // A negative setting leaves the choice to the clip, so clips of one blend may differ; 1 forces
  // looping and other values force a single pass.
  if (s.loop >= 0) return s.loop == 1;
  return clip && clip->loop;
}

// ------------------------------------------------------------ layers

void AnimatorRuntime::UpdateLayers(float dt) {
  events.clear();
  // Bones that no layer animates fall back to rest instead of keeping the last frame's pose.
  pose = restRotation;
  posePosition = restPosition;
  rootDeltaLocal = Vector3();
  rootDeltaRotation = Quaternion::identity();
  rootCoverage = 0;
  // Absolute, so a fade still moves forward when the animator plays backwards.
  const float stepSeconds = std::fabs(dt * owner.speed);
  for (size_t li = 0; li < layers.size(); ++li) {
    const int l = static_cast<int>(li);
    LayerRuntime& L = layers[li];
    if (L.current.state < 0) continue;
    // The bottom layer shows at full weight whatever its stored weight says.
    const float weight = li == 0 ? 1.0f : L.weight;
    // A layer without weight still runs its state machine, but shows nothing
    // and fires no events.
    const bool fireEvents = weight > 0;
    sampling = weight > 0;
    layerWeight = weight;
    layerPose.Clear();

    float fade = 0;
    if (L.inTransition) {
      L.transitionElapsed += stepSeconds;
      // With a duration of 0.2 s and 0.05 s elapsed, fade is 0.25: the current state gets 0.75 and
      // the next one 0.25.
      fade = L.transitionDuration > 0 ? std::min(1.0f, L.transitionElapsed / L.transitionDuration) : 1.0f;
    }
    AdvanceState(l, L.current, dt, 1 - fade, fireEvents);
    if (L.inTransition) AdvanceState(l, L.next, dt, fade, fireEvents);
    // By now the old state was advanced with weight 0, so dropping it causes no jump. The new one
    // keeps the time it reached during the fade.
    if (L.inTransition && fade >= 1) {
      L.current = L.next;
      L.next = StatePlayback{};
      L.inTransition = false;
    }
    // Transitions are tested only outside a fade, so a running fade is not interrupted by them.
    // One that starts a fade here first shows in the next update.
    if (!L.inTransition && TryTransitions(l) && !L.inTransition) {
      // A transition without a fade switched state at once: this frame shows the new state.
      layerPose.ClearBones();
      // Samples without advancing: the new state appears at its start offset and adds no events or
      // root motion of its own this frame.
      SampleState(l, L.current, 1);
    }
    if (weight > 0) MergeLayer(l, weight);
  }
}

// Moves a state by dt and adds its share of the layer. The motion is flattened first because the
// step depends on the blended length: 0.1 s at speed 1 in a 2 s state adds 0.05. The previous time
// is kept for the exit time test in Passes.
void AnimatorRuntime::AdvanceState(int layerIndex, StatePlayback& p, float dt, float stateWeight,
                                   bool collectEvents) {
  const AnimatorState& s =
      built->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(p.state)];
  clips.clear();
  FlattenMotion(s.motion, 1);
  const float length = FlattenedLength();
  p.previousNormalizedTime = p.normalizedTime;
  p.normalizedTime += static_cast<double>(dt) * static_cast<double>(owner.speed) *
                      static_cast<double>(StateSpeed(s)) / static_cast<double>(length);

  // Clip times are taken relative to the last whole pass before this step,
  // so they stay small (and precise in float) however long the state has run.
  const double base = std::floor(std::min(p.previousNormalizedTime, p.normalizedTime));
  // A step from 7.9 to 8.1 has base 7 and becomes 0.9 to 1.1. Taking the smaller time for the base
  // keeps both ends from going negative when playing backwards.
  const float from = static_cast<float>(p.previousNormalizedTime - base);
  const float to = static_cast<float>(p.normalizedTime - base);
  const ClipWeight* dominant = nullptr;
  for (const ClipWeight& c : clips)
    if (!dominant || c.weight > dominant->weight) dominant = &c;

  const bool root = built->layers[static_cast<size_t>(layerIndex)].rootMask;
  for (const ClipWeight& c : clips) {
    const AnimationClip& clip = *c.clip;
    const bool loop = StateLoops(s, &clip);
    const float w = c.weight * stateWeight;
    if (root && clip.hasRootMotion() && w > 0) {
      // A clip that plays once needs its absolute time (it stops at its end).
      const float a = loop ? from * clip.length
                           : static_cast<float>(p.previousNormalizedTime * static_cast<double>(clip.length));
      const float b =
          loop ? to * clip.length : static_cast<float>(p.normalizedTime * static_cast<double>(clip.length));
      layerPose.AddRoot(clip.RootMotionBetween(a, b, loop), w);
    }
    // Only the heaviest clip of a state sends events, so blended clips with matching events do not
    // send them twice. A step that covers no time sends none.
    if (!collectEvents || &c != dominant || clip.events.empty() || from == to) continue;
    // Every crossing of an event time counts, however many a long frame steps over.
    const float a = loop ? from * clip.length
                         : static_cast<float>(p.previousNormalizedTime * static_cast<double>(clip.length));
    const float b =
        loop ? to * clip.length : static_cast<float>(p.normalizedTime * static_cast<double>(clip.length));
    const float lo = std::min(a, b), hi = std::max(a, b);
    const bool forward = b > a;
    // One end of the range is left out so that an event exactly on a step boundary counts once:
    // for steps 0.9 to 1.0 and 1.0 to 1.1, an event at 1.0 belongs to the second.
    auto crossed = [&](float t) { return forward ? (t >= lo && t < hi) : (t > lo && t <= hi); };
    if (loop) {
      // For a 2 s clip stepping from 1.8 to 2.2, passes 0 and 1 are checked, and an event at 0.1
      // is found at 2.1 in the second.
      const float first = std::floor(lo / clip.length);
      const float last = std::floor(hi / clip.length);
      // The cap bounds the work of a single step when a very short clip meets a very long frame.
      const int cycles = static_cast<int>(std::min(last - first, 1000.0f));
      for (int k = 0; k <= cycles; ++k) {
        const float cycleStart = (first + static_cast<float>(k)) * clip.length;
        for (const AnimationEvent& e : clip.events)
          if (crossed(cycleStart + e.time)) events.push_back(PendingEvent{e.functionName, e.argument});
      }
    } else {
      for (const AnimationEvent& e : clip.events)
        if (crossed(e.time)) events.push_back(PendingEvent{e.functionName, e.argument});
    }
  }
  SampleClips(layerIndex, s, p, stateWeight);
}

// Flattens again because `clips` may still hold the motion of the state just left.
void AnimatorRuntime::SampleState(int layerIndex, const StatePlayback& p, float stateWeight) {
  const AnimatorState& s =
      built->layers[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(p.state)];
  clips.clear();
  FlattenMotion(s.motion, 1);
  SampleClips(layerIndex, s, p, stateWeight);
}

void AnimatorRuntime::SampleClips(int layerIndex, const AnimatorState& s, const StatePlayback& p,
                                  float stateWeight) {
  if (stateWeight <= 0 || !sampling) return;
  const AnimatorControllerLayer& def = built->layers[static_cast<size_t>(layerIndex)];
  const bool additive = def.blendingMode == AnimatorLayerBlendingMode::Additive;
  // A bone must be allowed by the layer and also be mapped on this skeleton.
  const uint32_t mask = def.boneMask & mappedMask;
  for (const ClipWeight& c : clips) {
    const AnimationClip& clip = *c.clip;
    const float w = c.weight * stateWeight;
    const bool loop = StateLoops(s, &clip);
    float t;
    if (loop) {
      // Only the fraction of the pass counts: 2.25 in a 2 s clip samples at 0.5 s. Using floor
      // also works for negative times, where -0.25 becomes 0.75 of a pass.
      t = static_cast<float>(p.normalizedTime - std::floor(p.normalizedTime)) * clip.length;
      t = std::clamp(t, 0.0f, clip.length);
    } else {
      // A clip that does not loop holds its last pose past the end, or its first pose before the
      // start.
      t = std::clamp(static_cast<float>(p.normalizedTime * static_cast<double>(clip.length)), 0.0f,
                     clip.length);
    }
    uint32_t rot = clip.rotationMask() & mask;
    while (rot) {
      const int b = __builtin_ctz(rot);
      rot &= rot - 1;
      const QuaternionCurve& curve = clip.rotations[static_cast<size_t>(b)];
      Quaternion q = curve.Evaluate(t);
      // Additive layers store the change from the clip's first key, so a bone that stays at that
      // key adds nothing. The change sits on the right, matching how MergeLayer applies it.
      if (additive) q = Quaternion::Inverse(curve.values.front()) * q;
      layerPose.AddRotation(b, q, w);
    }
    uint32_t pos = clip.positionMask() & mask;
    while (pos) {
      const int b = __builtin_ctz(pos);
      pos &= pos - 1;
      const Vector3Curve& curve = clip.positions[static_cast<size_t>(b)];
      Vector3 v = curve.Evaluate(t);
      if (additive) v -= curve.values.front();
      layerPose.position[static_cast<size_t>(b)] += v * w;
      layerPose.positionWeight[static_cast<size_t>(b)] += w;
    }
    // The held objects' moving parts take their keys at once, by the clip's share of the pose:
    // they have no rest pose of their own, so between clips they stay where they were left.
    const float share = std::min(1.0f, w * layerWeight);
    // Written during sampling instead of being gathered in layerPose, so ClearBones and MergeLayer
    // do not affect them.
    for (const TransformCurve& curve : clip.transforms) {
      Transform* part = owner.transform()->Find(curve.path);
      if (!part) continue;
      if (!curve.position.empty())
        part->SetLocalPosition(
            Vector3::LerpUnclamped(part->localPosition(), curve.position.Evaluate(t), share));
      if (!curve.rotation.empty())
        part->SetLocalRotation(Nlerp(part->localRotation(), curve.rotation.Evaluate(t), share));
    }
  }
}

void AnimatorRuntime::MergeLayer(int layerIndex, float weight) {
  const AnimatorControllerLayer& def = built->layers[static_cast<size_t>(layerIndex)];
  const bool additive = def.blendingMode == AnimatorLayerBlendingMode::Additive;
  for (int b = 0; b < kHumanBoneCount; ++b) {
    const size_t i = static_cast<size_t>(b);
    const float rw = layerPose.rotationWeight[i];
    // A bone this layer did not touch keeps what the layers below gave it.
    if (rw > 1e-6f) {
      const Quaternion q = NormalizedSum(layerPose.rotation[i]);
      // Partial coverage weakens the layer: if only a state faded in to 0.3 animates this bone, a
      // full-weight layer takes 0.3 and the other 0.7 stays with the pose below.
      const float w = weight * std::min(rw, 1.0f);
      pose[i] = additive ? (pose[i] * Quaternion::Slerp(Quaternion::identity(), q, w)).normalized()
                         : Nlerp(pose[i], q, std::min(w, 1.0f));
    }
    const float pw = layerPose.positionWeight[i];
    if (pw > 1e-6f) {
      // The division gives the average position, and w then brings the coverage back: a sum of 0.6
      // at weight 0.3 is position 2 applied at 0.3.
      const Vector3 v = layerPose.position[i] / pw;
      const float w = weight * std::min(pw, 1.0f);
      posePosition[i] = additive ? posePosition[i] + v * w : Vector3::LerpUnclamped(posePosition[i], v, w);
    }
  }
  if (layerPose.rootWeight > 1e-6f) {
    const float rw = layerPose.rootWeight;
    const Vector3 dp = layerPose.rootPosition / rw;
    const Quaternion dq = NormalizedSum(layerPose.rootRotation);
    const float w = weight * std::min(rw, 1.0f);
    if (additive) {
      rootDeltaLocal += dp * w;
      rootDeltaRotation = (rootDeltaRotation * Quaternion::Slerp(Quaternion::identity(), dq, w)).normalized();
    } else {
      // The bottom layer blends from a zero step, so root motion covering 0.4 of it moves the
      // object by 0.4 of the average step.
      rootDeltaLocal = Vector3::LerpUnclamped(rootDeltaLocal, dp, w);
      rootDeltaRotation = Nlerp(rootDeltaRotation, dq, std::min(w, 1.0f));
    }
    rootCoverage = std::max(rootCoverage, w);
  }
}

void AnimatorRuntime::ApplyPose() {
  uint32_t m = mappedMask;
  while (m) {
    const int b = __builtin_ctz(m);
    m &= m - 1;
    Transform* t = bones[static_cast<size_t>(b)].get();
    // The bone's transform may no longer exist, in which case it is skipped.
    if (!t) continue;
    t->SetLocalRotation(pose[static_cast<size_t>(b)]);
    t->SetLocalPosition(posePosition[static_cast<size_t>(b)]);
  }
  Transform* root = owner.transform();
  if (rootCoverage > 0) {
    // Scales the step in the object's own space, then turns it into world space. It is only stored
    // here; the root transform is not moved.
    deltaPosition = root->rotation() * Vector3::Scale(rootDeltaLocal, root->lossyScale());
    deltaRotation = rootDeltaRotation;
  } else {
    // Without this reset, the step of an earlier frame would remain in place.
    deltaPosition = Vector3();
    deltaRotation = Quaternion::identity();
  }
}

// ------------------------------------------------------------ transitions

bool AnimatorRuntime::Passes(const AnimatorStateTransition& t, const StatePlayback& p) {
  // The exit time and every condition must hold; a transition that has neither passes at once.
  if (t.hasExitTime) {
    const double now = p.normalizedTime, before = p.previousNormalizedTime;
    bool reached;
    if (t.exitTime < 1) {
      // Once per loop: from the exit time to the end of each pass, or on a
      // frame that stepped across it.
      const double exitTime = static_cast<double>(t.exitTime);
      // With exit time 0.9, a step from 0.85 to 1.05 ends at fraction 0.05, but floor(0.15) = 0 is
      // above floor(-0.05) = -1, so the crossing is still seen.
      reached =
          now - std::floor(now) >= exitTime || std::floor(now - exitTime) > std::floor(before - exitTime);
    } else {
      // From 1 upwards the exit time counts from the start of the state: 2.5 means halfway through
      // the third pass, and it stays reached while time runs forward.
      reached = now >= static_cast<double>(t.exitTime);
    }
    if (!reached) return false;
  }
  for (const AnimatorCondition& c : t.conditions) {
    const ParameterValue& v = values[static_cast<size_t>(c.parameter)];
    const bool isInt =
        built->parameters[static_cast<size_t>(c.parameter)].type == AnimatorControllerParameterType::Int;
    const float num = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = num > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = num < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Compares whole numbers; the cast drops any fraction of the threshold.
        ok = v.i == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool AnimatorRuntime::TryTransitions(int layerIndex) {
  LayerRuntime& L = layers[static_cast<size_t>(layerIndex)];
  const AnimatorControllerLayer& def = built->layers[static_cast<size_t>(layerIndex)];
  // List order is priority, and transitions from any state come before the state's own. The first
  // that passes fires and ends the search.
  for (const AnimatorStateTransition& t : def.anyStateTransitions) {
    // Otherwise a condition that stays true could restart the same state over and over.
    if (!t.canTransitionToSelf && t.destination == L.current.state) continue;
    if (Passes(t, L.current)) {
      Fire(layerIndex, t);
      return true;
    }
  }
  const AnimatorState& s = def.states[static_cast<size_t>(L.current.state)];
  for (const AnimatorStateTransition& t : s.transitions) {
    if (Passes(t, L.current)) {
      Fire(layerIndex, t);
      return true;
    }
  }
  return false;
}

void AnimatorRuntime::Fire(int layerIndex, const AnimatorStateTransition& t) {
  // The triggers this transition tested are used up by it.
  for (const AnimatorCondition& c : t.conditions)
    if (built->parameters[static_cast<size_t>(c.parameter)].type == AnimatorControllerParameterType::Trigger)
      values[static_cast<size_t>(c.parameter)].b = false;
  LayerRuntime& L = layers[static_cast<size_t>(layerIndex)];
  const auto& states = built->layers[static_cast<size_t>(layerIndex)].states;
  // Without a fixed duration the value is a fraction of the current state's length: 0.25 of a 2 s
  // state fades for 0.5 s. Measuring it may overwrite `clips`, which the layer has already sampled
  // by then.
  const float duration = t.hasFixedDuration
                             ? t.duration
                             : t.duration * StateLength(states[static_cast<size_t>(L.current.state)]);
  BeginTransition(layerIndex, t.destination, duration, t.offset);
}

void AnimatorRuntime::BeginTransition(int layerIndex, int destination, float durationSeconds, float offset) {
  LayerRuntime& L = layers[static_cast<size_t>(layerIndex)];
  // Both times start at the offset, so the part skipped over does not count as played for events
  // or exit times.
  const StatePlayback start{destination, static_cast<double>(offset), static_cast<double>(offset)};
  // With no state to fade from, or no time to fade in, the switch is immediate.
  if (durationSeconds <= 0 || L.current.state < 0) {
    L.current = start;
    L.next = StatePlayback{};
    L.inTransition = false;
    return;
  }
  // The current state stays in place and keeps playing until UpdateLayers completes the fade and
  // moves `next` into it.
  L.next = start;
  L.inTransition = true;
  L.transitionDuration = durationSeconds;
  L.transitionElapsed = 0;
}

}  // namespace vesk
