/*
 * Answers spatial queries and changes physics settings on behalf of game code, by way of the world
 * that is current at the time of the call. A query first checks its arguments, then looks up the
 * world, converts to Bullet types and hands over a filter made from the layer mask, trigger choice
 * and ignored body. Bad arguments are therefore logged even when no world is running, and a
 * missing world reads as a miss or an empty list. The shorter overloads forward to the full ones,
 * so the checks live in one place. The trigger flag and layer matrix are kept outside the world
 * and can be set without one.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/detail/run_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

namespace {

// Returns a reference into the current run's settings, so the public getter and setter work on the
// same flag.
bool& HitTriggersGlobal() {
  return detail::CurrentRunSettings().queriesHitTriggers;
}

// UseGlobal is resolved when the query is made, so a later change of the flag affects only later
// queries. A value other than Collide or UseGlobal leaves triggers out.
bool WantsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && HitTriggersGlobal());
}

std::string Vec(Vector3 v) {
  // With %g a float takes at most about 12 characters, so three of them with punctuation fit
  // easily. NaN and infinity print as words, which the refusal messages rely on.
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buf;
}

// Checks the arguments every cast shares; a refusal is logged and reads as a miss.
bool CastArguments(const char* query, Vector3 origin, Vector3 direction, float maxDistance, Vector3& unit) {
  // An infinite maxDistance is let through on purpose, since Length caps it later; NaN has to be
  // caught here because the comparison with 0 below would not notice it.
  if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance)) {
    Log::Error(std::string("Physics.") + query + ": non-finite origin " + Vec(origin) + " or direction " +
               Vec(direction) + " refused");
    return false;
  }
  // Compares the squared length, so directions shorter than about 1e-6 are refused before
  // normalizing.
  if (direction.sqrMagnitude() < 1e-12f) {
    Log::Error(std::string("Physics.") + query + ": zero-length direction refused (origin " + Vec(origin) +
               ")");
    return false;
  }
  if (maxDistance < 0) {
    Log::Error(std::string("Physics.") + query + ": negative maxDistance " + std::to_string(maxDistance) +
               " refused");
    return false;
  }
  // unit is written only on success; callers must not use it after a false return.
  unit = direction.normalized();
  return true;
}

// Keeps the far end of a cast finite: infinity or 50000 becomes 10000, while 25 stays 25.
float Length(float maxDistance) {
  return std::min(maxDistance, Physics::kUnboundedDistance);
}

detail::QueryFilter Filter(int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignoreBody) {
  detail::QueryFilter f;
  f.mask = layerMask;
  f.triggers = WantsTriggers(triggers);
  // The filter gets the body's transform rather than the body, so that everything beneath that
  // object can be skipped as well.
  f.excludeRoot = ignoreBody ? ignoreBody->transform() : nullptr;
  return f;
}

}  // namespace

Vector3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : PhysicsWorld::defaultGravity();
}

void Physics::SetGravity(Vector3 g) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    // A running world receives the value as given; the finite check below covers only the default,
    // which gravity() falls back to when there is no world.
    w->SetGravity(g);
  } else if (g.IsFinite()) {
    PhysicsWorld::SetDefaultGravity(g);
  } else {
    Log::Error("Physics.gravity: non-finite value refused");
  }
}

bool Physics::queriesHitTriggers() {
  return HitTriggersGlobal();
}
void Physics::SetQueriesHitTriggers(bool hit) {
  HitTriggersGlobal() = hit;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers, const Rigidbody* ignoreBody) {
  // Cleared before any return, so a refused or missed cast cannot leave data from an earlier hit
  // in a reused record.
  hit = RaycastHit();
  Vector3 unit;
  if (!CastArguments("Raycast", origin, direction, maxDistance, unit)) return false;
  detail::PhysicsWorldImpl* w = detail::CurrentImpl();
  if (!w) return false;
  float length = Length(maxDistance);
  // A ray of length zero has no segment to test, so it is a silent miss and not an error.
  if (length <= 0) return false;
  detail::QueryHit q;
  btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + unit * length);
  if (!w->RayClosest(from, to, Filter(layerMask, triggers, ignoreBody), q)) return false;
  // FillHit gets the capped length, which is the length of the segment actually tested, and not
  // the caller's maxDistance.
  w->FillHit(q, length, hit);
  return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // The hit is filled and thrown away; passing it selects the full overload, with no ignored body.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers,
                                            const Rigidbody* ignoreBody) {
  std::vector<RaycastHit> out;
  Vector3 unit;
  if (!CastArguments("RaycastAll", origin, direction, maxDistance, unit)) return out;
  detail::PhysicsWorldImpl* w = detail::CurrentImpl();
  if (!w) return out;
  float length = Length(maxDistance);
  if (length <= 0) return out;
  auto hits = w->RayAll(detail::ToBt(origin), detail::ToBt(origin + unit * length),
                        Filter(layerMask, triggers, ignoreBody));
  // Keeps the order in which RayAll delivers the hits.
  for (const auto& q : hits) {
    RaycastHit h;
    w->FillHit(q, length, h);
    out.push_back(h);
  }
  return out;
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers, const Rigidbody* ignoreBody) {
  hit = RaycastHit();
  // Checked here as well as in Raycast, so the message names Linecast and shows both end points.
  if (!start.IsFinite() || !end.IsFinite()) {
    Log::Error("Physics.Linecast: non-finite end point " + Vec(start) + " → " + Vec(end) + " refused");
    return false;
  }
  Vector3 d = end - start;
  float length = d.magnitude();
  // The limit matches the shortest direction CastArguments accepts, so a tiny segment returns
  // quietly instead of logging a zero-length direction.
  if (length < 1e-6f) return false;  // an empty segment touches nothing
  // d goes in unnormalized because Raycast normalizes it. From (0,0,0) to (3,4,0) the length is 5
  // and the unit direction (0.6, 0.8, 0), so the ray ends exactly at the end point.
  return Raycast(start, d, hit, length, layerMask, triggers, ignoreBody);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignoreBody) {
  hit = RaycastHit();
  Vector3 unit;
  if (!CastArguments("SphereCast", origin, direction, maxDistance, unit)) return false;
  // The negated comparison catches NaN and negative radii, and isfinite catches infinity. A radius
  // of 0 is accepted.
  if (!(radius >= 0) || !std::isfinite(radius)) {
    Log::Error("Physics.SphereCast: radius " + std::to_string(radius) +
               " refused (must be a finite number >= 0)");
    return false;
  }
  detail::PhysicsWorldImpl* w = detail::CurrentImpl();
  if (!w) return false;
  // Unlike Raycast there is no early return for length 0, because a sphere that does not move can
  // still overlap something at its start.
  float length = Length(maxDistance);
  detail::QueryHit q;
  btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + unit * length);
  if (!w->SphereSweep(from, to, radius, Filter(layerMask, triggers, ignoreBody), q)) return false;
  w->FillHit(q, length, hit);
  return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

namespace {

// Checks an overlap box's arguments and builds its Bullet shape; false (logged) when refused.
bool BoxProbe(const char* query, Vector3 center, Vector3 halfExtents, Quaternion orientation,
              std::optional<btBoxShape>& box, btTransform& pose) {
  if (!center.IsFinite() || !halfExtents.IsFinite() || !orientation.IsFinite()) {
    Log::Error(std::string("Physics.") + query + ": non-finite centre " + Vec(center) + " or half extents " +
               Vec(halfExtents) + " refused");
    return false;
  }
  // Zero is allowed, for flat or point-like probes; only negative sizes are refused.
  if (halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0) {
    Log::Error(std::string("Physics.") + query + ": negative half extents " + Vec(halfExtents) + " refused");
    return false;
  }
  // Raises zero extents to 0.0001 so the shape has some thickness on each axis: (1, 0, 1) becomes
  // (1, 0.0001, 1).
  btVector3 half(std::max(halfExtents.x, 1e-4f), std::max(halfExtents.y, 1e-4f),
                 std::max(halfExtents.z, 1e-4f));
  // The caller's optional stays empty until the arguments have passed, and building the shape
  // inside it needs no heap allocation.
  box.emplace(half);
  // Bullet takes the collision margin out of the box's half extents, so it must not exceed the
  // smallest one. Half extents (1, 0.01, 1) get a margin of 0.01; a box of 0.04 or more on each
  // axis gets 0.04.
  box->setMargin(std::min(0.04f, half[half.minAxis()]));
  // The rotation is normalized because a quaternion that is not of unit length does not describe a
  // pure rotation.
  pose = btTransform(detail::ToBt(Quaternion::NormalizeSafe(orientation)), detail::ToBt(center));
  return true;
}

// Checks an overlap sphere's arguments and builds its Bullet shape; false (logged) when refused.
bool SphereProbe(const char* query, Vector3 center, float radius, std::optional<btSphereShape>& sphere,
                 btTransform& pose) {
  if (!center.IsFinite() || !(radius >= 0) || !std::isfinite(radius)) {
    Log::Error(std::string("Physics.") + query + ": centre " + Vec(center) + " / radius " +
               std::to_string(radius) + " refused (finite, radius >= 0)");
    return false;
  }
  // A radius of 0 is accepted but probed as 0.0001, so the sphere never degenerates to a point.
  sphere.emplace(std::max(radius, 1e-4f));
  pose = btTransform(btQuaternion::getIdentity(), detail::ToBt(center));
  return true;
}

// Maps the world's internal states to their components one for one, keeping their order.
std::vector<Collider*> Colliders(const std::vector<detail::ColliderState*>& states) {
  std::vector<Collider*> out;
  out.reserve(states.size());
  for (detail::ColliderState* s : states) out.push_back(s->collider);
  return out;
}

}  // namespace

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           int layerMask, QueryTriggerInteraction triggers,
                                           const Rigidbody* ignoreBody) {
  std::optional<btBoxShape> box;
  btTransform pose;
  // On refusal box is still empty, so this return must come before it is dereferenced.
  if (!BoxProbe("OverlapBox", center, halfExtents, orientation, box, pose)) return {};
  detail::PhysicsWorldImpl* w = detail::CurrentImpl();
  if (!w) return {};
  std::vector<detail::ColliderState*> found;
  w->Overlap(*box, pose, Filter(layerMask, triggers, ignoreBody), &found);
  return Colliders(found);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers, const Rigidbody* ignoreBody) {
  std::optional<btSphereShape> sphere;
  btTransform pose;
  if (!SphereProbe("OverlapSphere", center, radius, sphere, pose)) return {};
  detail::PhysicsWorldImpl* w = detail::CurrentImpl();
  if (!w) return {};
  std::vector<detail::ColliderState*> found;
  // The shape lives on this stack frame and serves this one call only.
  w->Overlap(*sphere, pose, Filter(layerMask, triggers, ignoreBody), &found);
  return Colliders(found);
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction triggers, const Rigidbody* ignoreBody) {
  std::optional<btBoxShape> box;
  btTransform pose;
  if (!BoxProbe("CheckBox", center, halfExtents, orientation, box, pose)) return false;
  detail::PhysicsWorldImpl* w = detail::CurrentImpl();
  // Passing no list asks Overlap for just a yes or no, which spares the allocation OverlapBox
  // makes. Without a world the answer is false.
  return w && w->Overlap(*box, pose, Filter(layerMask, triggers, ignoreBody), nullptr);
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers,
                          const Rigidbody* ignoreBody) {
  std::optional<btSphereShape> sphere;
  btTransform pose;
  if (!SphereProbe("CheckSphere", center, radius, sphere, pose)) return false;
  detail::PhysicsWorldImpl* w = detail::CurrentImpl();
  // As in CheckBox, the null list means only the yes or no answer is wanted.
  return w && w->Overlap(*sphere, pose, Filter(layerMask, triggers, ignoreBody), nullptr);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // Layers are bits of a 32-bit mask, so only 0 to 31 exist.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error("Physics.IgnoreLayerCollision: layers " + std::to_string(layer1) + ", " +
               std::to_string(layer2) + " out of range 0..31");
    return;
  }
  // The matrix stores whether two layers collide, the opposite of ignore. It is changed even when
  // no world is running; a running world must then refresh its filters to pick up the new matrix.
  ProjectSettings::Get().SetLayersCollide(layer1, layer2, !ignore);
  if (detail::PhysicsWorldImpl* w = detail::CurrentImpl()) w->RefreshCollisionFilters();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // A layer out of range reads as not ignored, without an error, unlike the setter.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return !ProjectSettings::Get().LayersCollide(layer1, layer2);
}

void Physics::SyncTransforms() {
  if (detail::PhysicsWorldImpl* w = detail::CurrentImpl()) w->SyncTransforms();
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    Log::Error("Physics.IgnoreCollision: a collider is missing");
    return;
  }
  // The pair is recorded in the current world alone, so a call made while none is running has no
  // effect.
  if (detail::PhysicsWorldImpl* w = detail::CurrentImpl()) w->SetIgnoredPair(*a, *b, ignore);
}

// ---- RaycastHit helpers ----

Rigidbody* RaycastHit::rigidbody() const {
  // A missed cast leaves no collider in the record, so the helpers check for null and can be
  // called without testing for a hit first. This one also gives null when the collider has no
  // attached body.
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? c->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
  Collider* c = collider.get();
  return c ? c->gameObject() : nullptr;
}
std::string RaycastHit::tag() const {
  Collider* c = collider.get();
  // Returns an empty string when there is no collider, where the other helpers return null.
  return c ? c->gameObject()->tag() : std::string();
}

}  // namespace vesk
