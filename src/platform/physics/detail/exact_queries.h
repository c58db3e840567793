#pragma once
// Exact answers for the shapes most queries meet (the boxes that make up a
// level's ground, steps, ledges and walls, and spheres): when a moving sphere
// first touches a box, and whether two boxes or a box and a sphere overlap.
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace vesk::detail {

/// Where a sphere swept against a box first touches it.
struct SphereBoxContact {
  /// Share of the sweep travelled at first touch, 0 to 1 (0: already touching at the start).
  float fraction = 1;
  /// Unit normal on the box at the contact, pointing toward the sphere (box space).
  btVector3 normal{0, 0, 0};
  /// The contact point on the box's surface (box space).
  btVector3 point{0, 0, 0};
};

/// A sphere of `radius` whose centre moves from `from` by `motion` (both in the box's own space,
/// the box centred on the origin with half extents `half`). True with the first contact when the
/// sphere touches the box on the way. A sphere that already overlaps the box at the start touches
/// it at fraction 0 when it moves further in, and not at all when it moves out or stands still.
bool SweepSphereBox(const btVector3& from, const btVector3& motion, float radius, const btVector3& half,
                    SphereBoxContact& contact);

/// Whether two boxes overlap (touching counts), each given by its pose and half extents.
bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB);

/// Whether a box (pose, half extents) and a sphere (centre, radius) overlap (touching counts).
bool BoxSphereOverlap(const btTransform& box, const btVector3& half, const btVector3& centre, float radius);

}  // namespace vesk::detail
