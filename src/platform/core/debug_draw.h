#pragma once
// The debug view's markers: components describe what they want seen (hand
// targets, muzzles, colliders, probes, wheel rays) as coloured lines in world
// space, and the window front end draws them over the picture when the view
// is on. Collecting them is plain data, so what the view shows is testable
// without a window.
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

class World;

/// One marker line, world space, metres.
struct DebugLine {
  Vector3 a, b;
  Color color;
};

/// The colours the view uses, so a marker means the same in every component.
namespace debug_colors {
inline constexpr Color kSolid{0.2f, 1.0f, 0.3f, 1};      ///< a collider that pushes back
inline constexpr Color kTrigger{1.0f, 0.6f, 0.1f, 1};    ///< a trigger volume
inline constexpr Color kLeftHand{0.2f, 0.6f, 1.0f, 1};   ///< left hand target, left elbow hint
inline constexpr Color kRightHand{1.0f, 0.2f, 0.2f, 1};  ///< right hand target, right elbow hint
inline constexpr Color kMuzzle{1.0f, 1.0f, 0.1f, 1};     ///< the muzzle and its aim ray
inline constexpr Color kPivot{1.0f, 0.2f, 1.0f, 1};      ///< the weapons' aim pivots
inline constexpr Color kProbe{0.2f, 1.0f, 1.0f, 1};      ///< the character's probes, wheel rays
}  // namespace debug_colors

/// Where components put their markers.
class DebugDraw {
 public:
  explicit DebugDraw(std::vector<DebugLine>& out) : out_(out) {}

  void Line(Vector3 a, Vector3 b, Color color) { out_.push_back({a, b, color}); }
  /// From `origin` along `direction` (normalised here) for `length` metres.
  void Ray(Vector3 origin, Vector3 direction, float length, Color color);
  /// Three axis-aligned strokes of `size` metres through `at`.
  void Cross(Vector3 at, float size, Color color);
  /// The twelve edges of an oriented box of `halfExtents` about `center`.
  void Box(Vector3 center, Quaternion rotation, Vector3 halfExtents, Color color);
  /// Three great circles of a sphere.
  void Sphere(Vector3 center, float radius, Color color);
  /// A capsule along `axis` (normalised here): the end spheres and four side lines.
  void Capsule(Vector3 center, Vector3 axis, float height, float radius, Color color);

 private:
  std::vector<DebugLine>& out_;
};

/// Every marker of the world's active scene: each active object's enabled
/// components, in scene order. Clears `out` first and reuses its storage.
void CollectDebugLines(World& world, std::vector<DebugLine>& out);

}  // namespace vesk
