#pragma once
// Physics queries and world settings of the running world. Every query takes
// a layer mask (bit n = layer n) and skips triggers unless asked (or unless
// queriesHitTriggers is set). Casts report the nearest hit; a miss returns
// false and leaves the hit as a zero record, point (0, 0, 0). A zero-length
// direction, a negative distance or radius, or a non-finite value is refused
// with an error and counts as a miss. Queries given an `ignoreBody` skip that
// body's colliders and everything beneath its object (a character probing
// the ground past its own capsule and ragdoll limbs).
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/query_trigger_interaction.h"
#include "platform/physics/ray.h"
#include "platform/physics/raycast_hit.h"

namespace vesk {

class Collider;
class Rigidbody;

class Physics {
 public:
  /// Every layer but "Ignore Raycast" (layer 2).
  static constexpr int DefaultRaycastLayers = ~(1 << 2);
  static constexpr int AllLayers = ~0;
  /// Length used for casts without a maximum distance, metres.
  static constexpr float kUnboundedDistance = 10000.0f;

  /// World gravity, m/s² (default (0, −9.81, 0)).
  static Vector3 gravity();
  /// Sets world gravity, m/s²; non-finite values are refused.
  static void SetGravity(Vector3 g);
  /// Whether queries hit triggers when a call says UseGlobal (false by default).
  static bool queriesHitTriggers();
  /// Sets whether UseGlobal queries hit triggers.
  static void SetQueriesHitTriggers(bool hit);

  /// Nearest hit along a ray within maxDistance metres.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kUnboundedDistance, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                      const Rigidbody* ignoreBody = nullptr);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kUnboundedDistance,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kUnboundedDistance,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every hit along a ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      Vector3 origin, Vector3 direction, float maxDistance = kUnboundedDistance,
      int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
      const Rigidbody* ignoreBody = nullptr);
  /// Nearest hit on the segment from start to end.
  static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                       const Rigidbody* ignoreBody = nullptr);
  static bool Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Sweeps a sphere of `radius` from origin along direction; hit.point is on the collider,
  /// hit.distance is how far the sphere centre travelled. A sphere that starts overlapping hits at 0.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kUnboundedDistance, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                         const Rigidbody* ignoreBody = nullptr);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                         float maxDistance = kUnboundedDistance, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider that overlaps the oriented box (centre, half extents, rotation), in creation order.
  static std::vector<Collider*> OverlapBox(
      Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
      int layerMask = AllLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
      const Rigidbody* ignoreBody = nullptr);
  /// Every collider that overlaps the sphere, in creation order.
  static std::vector<Collider*> OverlapSphere(
      Vector3 center, float radius, int layerMask = AllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
      const Rigidbody* ignoreBody = nullptr);
  /// True when anything overlaps the box / sphere. Stops at the first overlap and allocates
  /// nothing: the question to ask when only "is anything there" matters.
  static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
                       int layerMask = AllLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                       const Rigidbody* ignoreBody = nullptr);
  static bool CheckSphere(Vector3 center, float radius, int layerMask = AllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                          const Rigidbody* ignoreBody = nullptr);

  /// Turns collisions between two layers off (or back on) in the project's collision matrix.
  /// Puts every body and collider whose transform was moved by code or a tool where its
  /// transform now is, so queries see it before the next physics step (which does this itself).
  static void SyncTransforms();
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  /// True when the two layers do not collide.
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  /// Turns collisions between two particular colliders off (or back on).
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
};

}  // namespace vesk
