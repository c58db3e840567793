/*
 * Builds debug shapes out of single lines and gathers those of a whole scene. Box, Sphere, Cross
 * and Ray reduce to Line calls, and Capsule adds side lines to two spheres. CollectDebugLines
 * hands one DebugDraw, set up on the caller's list, to the components of the active scene in turn.
 */
#include "platform/core/debug_draw.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace vesk {
namespace {
constexpr int kCircleSegments = 24;
constexpr float kPi = 3.14159265358979f;
}  // namespace

void DebugDraw::Ray(Vector3 origin, Vector3 direction, float length, Color color) {
  // A direction shorter than about 1e-6 cannot be normalized meaningfully, so nothing is drawn.
  if (direction.sqrMagnitude() < 1e-12f) return;
  Line(origin, origin + direction.normalized() * length, color);
}

void DebugDraw::Cross(Vector3 at, float size, Color color) {
  const float h = size * 0.5f;
  Line(at - Vector3(h, 0, 0), at + Vector3(h, 0, 0), color);
  Line(at - Vector3(0, h, 0), at + Vector3(0, h, 0), color);
  Line(at - Vector3(0, 0, h), at + Vector3(0, 0, h), color);
}

// e holds half extents. Bits 0, 1 and 2 of a corner's index choose the sign of x, y and z, so
// corner 5 is (+x, -y, +z). Lines run only from a clear bit to a set one, which draws each of the
// 12 edges once: corner 5 connects just to 7.
void DebugDraw::Box(Vector3 center, Quaternion rotation, Vector3 e, Color color) {
  Vector3 corner[8];
  for (int i = 0; i < 8; ++i)
    corner[i] = center + rotation * Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
  // Corners differ in one bit along each edge.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) Line(corner[i], corner[i | bit], color);
}

void DebugDraw::Sphere(Vector3 center, float radius, Color color) {
  for (int plane = 0; plane < 3; ++plane) {
    Vector3 previous;
    // Runs one step past the last segment to close the circle: 25 points give 24 lines, as the
    // first point only sets previous.
    for (int k = 0; k <= kCircleSegments; ++k) {
      const float a = 2 * kPi * static_cast<float>(k) / kCircleSegments;
      const float c = std::cos(a) * radius, s = std::sin(a) * radius;
      const Vector3 p = center + (plane == 0   ? Vector3(c, s, 0)
                                  : plane == 1 ? Vector3(c, 0, s)
                                               : Vector3(0, c, s));
      if (k > 0) Line(previous, p, color);
      previous = p;
    }
  }
}

void DebugDraw::Capsule(Vector3 center, Vector3 axis, float height, float radius, Color color) {
  if (axis.sqrMagnitude() < 1e-12f) return;
  const Vector3 up = axis.normalized();
  // height includes both round ends: height 2 and radius 0.5 put the sphere centres 0.5 from the
  // middle. When height is below twice the radius this clamps to 0 and the capsule becomes a
  // sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  const Vector3 top = center + up * half, bottom = center - up * half;
  Sphere(top, radius, color);
  Sphere(bottom, radius, color);
  // Two directions across the axis for the side lines.
  Vector3 side =
      Vector3::Cross(up, std::fabs(up.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0)).normalized();
  // up and side are perpendicular unit vectors, so this one has unit length too and needs no
  // normalizing.
  const Vector3 other = Vector3::Cross(up, side);
  for (Vector3 d : {side, -side, other, -other}) Line(top + d * radius, bottom + d * radius, color);
}

void CollectDebugLines(World& world, std::vector<DebugLine>& out) {
  // The previous contents are dropped, so a caller can pass the same vector every time.
  out.clear();
  DebugDraw draw(out);
  for (const auto& go : world.activeScene().objects()) {
    if (!go->activeInHierarchy()) continue;
    for (const auto& component : go->components()) {
      const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
      // Components that are not a Behaviour have no enabled switch and draw whenever their object
      // is active.
      if (behaviour && !behaviour->enabled()) continue;
      component->OnDrawGizmos(draw);
    }
  }
}

}  // namespace vesk
