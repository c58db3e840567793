#pragma once
// An animation clip: keyframed local rotations and positions per humanoid
// bone role, the root motion it carries, and events at clip times that call
// methods by name on the animated object. Loaded from JSON (see
// docs/animation-format.md); immutable once loaded.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/human_body_bones.h"
#include "platform/core/asset.h"
#include "platform/core/value.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

/// Keys of one vector channel, sampled with linear interpolation.
struct Vector3Curve {
  /// Key times in seconds, strictly increasing.
  std::vector<float> times;
  /// Key values, one per time.
  std::vector<Vector3> values;

  /// True when the channel has no keys.
  bool empty() const { return times.empty(); }
  /// Value at `t` seconds; held flat before the first and after the last key.
  Vector3 Evaluate(float t) const;
};

/// Keys of one rotation channel, sampled with spherical interpolation.
struct QuaternionCurve {
  /// Key times in seconds, strictly increasing.
  std::vector<float> times;
  /// Unit rotations, one per time.
  std::vector<Quaternion> values;

  /// True when the channel has no keys.
  bool empty() const { return times.empty(); }
  /// Rotation at `t` seconds; held flat before the first and after the last key.
  Quaternion Evaluate(float t) const;
};

/// A call by name at a moment of a clip.
struct AnimationEvent {
  /// Clip time in seconds at which it fires.
  float time = 0;
  /// Name of the by-name method called on every component of the animated object that has it.
  std::string functionName;
  /// Argument handed to the method (null when the event has none).
  Value argument;
};

/// How the root of the animated object moves while a clip plays.
struct RootMotionDelta {
  /// Translation in the object's frame at the start of the interval, metres.
  Vector3 position;
  /// Turn over the interval, in the object's frame.
  Quaternion rotation = Quaternion::identity();

  /// This interval followed by `next`.
  RootMotionDelta Then(const RootMotionDelta& next) const {
    return {position + rotation * next.position, (rotation * next.rotation).normalized()};
  }
};

/// Keys on a transform below the animated object, named by its path from it ("Weapon/Slide"): the
/// moving parts of what the character holds.
struct TransformCurve {
  /// Child names from the animated object, separated by '/'.
  std::string path;
  /// Local rotation keys (empty when the clip leaves the rotation alone).
  QuaternionCurve rotation;
  /// Local position keys (empty when the clip leaves the position alone).
  Vector3Curve position;
};

class AnimationClip : public Asset {
 public:
  /// The asset type: loads clip files (JSON) from the assets folder.
  static const AssetType& StaticAssetType();

  /// Reads a clip from JSON text; `file` names it in errors. Null with `error` set
  /// ("file: /json/path: message" lines) when the text is not a valid clip.
  static std::shared_ptr<AnimationClip> FromJson(const std::string& text, const std::string& file,
                                                 std::string& error);
  /// Reads a clip from a parsed file, as FromJson does.
  static std::shared_ptr<AnimationClip> FromValue(const Value& json, const std::string& file,
                                                  std::string& error);

  /// Name of the clip (the file's "name", else its file name).
  std::string name;
  /// Duration in seconds (> 0).
  float length = 1;
  /// Whether the clip repeats when played past its end (states may override it).
  bool loop = false;
  /// Local rotation keys per bone role (empty when the clip leaves the bone alone).
  std::array<QuaternionCurve, kHumanBoneCount> rotations;
  /// Local position keys per bone role (empty when the clip leaves the bone's position alone).
  std::array<Vector3Curve, kHumanBoneCount> positions;
  /// Root offset from the clip's start, in the object's frame at the start (metres).
  Vector3Curve rootPosition;
  /// Root turn from the clip's start.
  QuaternionCurve rootRotation;
  /// Events sorted by time.
  std::vector<AnimationEvent> events;
  /// Keys on named transforms below the animated object, in file order. A transform that is missing
  /// (a weapon not held) is skipped; one no playing clip keys stays where it is.
  std::vector<TransformCurve> transforms;

  /// True when the clip moves the root.
  bool hasRootMotion() const { return !rootPosition.empty() || !rootRotation.empty(); }
  /// Root motion from clip time `from` to `to` (unwrapped seconds: a looping
  /// clip counts whole cycles between them; a clamped one stops at its ends).
  RootMotionDelta RootMotionBetween(float from, float to, bool looping) const;

  /// Finishes a clip built in code: sorts the events and records which bones are keyed.
  void Finalize();
  /// Bit per bone role keyed in rotation (bit 0 = Hips).
  uint32_t rotationMask() const { return rotationMask_; }
  /// Bit per bone role keyed in position.
  uint32_t positionMask() const { return positionMask_; }

 private:
  RootMotionDelta RootWithinCycle(float a, float b) const;
  uint32_t rotationMask_ = 0;
  uint32_t positionMask_ = 0;
};

}  // namespace vesk
