// Ray, sweep and overlap queries against the Bullet world, with layer masks,
// trigger filtering and the hit resolved to the collider (compound children
// included).
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/detail/exact_queries.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace vesk::detail {

bool QueryFilter::Object(const btBroadphaseProxy* proxy) const {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    if (b == excludeBody) return false;
    if (excludeRoot && b->transform->IsChildOf(excludeRoot)) return false;
    // A body of one collider answers for that collider's layer; a compound's children may
    // sit on other layers than its proxy, so they are sorted out hit by hit.
    if (b->single) return (mask & (1 << b->single->layer)) != 0;
    return true;
  }
  if (!(proxy->m_collisionFilterGroup & mask)) return false;
  auto* s = static_cast<const ColliderState*>(o->getUserPointer());
  if (!s) return false;
  if (s->trigger && !triggers) return false;
  if (excludeBody && s->body == excludeBody) return false;
  return !excludeRoot || !s->transform->IsChildOf(excludeRoot);
}

bool QueryFilter::Collider(const ColliderState* s) const {
  return s && (mask & (1 << s->layer)) && (triggers || !s->trigger) &&
         (!excludeRoot || !s->transform->IsChildOf(excludeRoot));
}

bool ShapePose(const ColliderState& s, btTransform& out) {
  if (s.object) {
    out = s.object->getWorldTransform();
    return true;
  }
  if (!s.body || s.childIndex < 0) return false;
  out = s.body->body->getWorldTransform();
  if (s.body->compound) out = out * s.body->compound->getChildTransform(s.childIndex);
  return true;
}

namespace {

// Which part of a compound and which mesh triangle a hit landed on (−1 when none).
struct HitPart {
  int part = -1;
  int index = -1;
  explicit HitPart(const btCollisionWorld::LocalShapeInfo* info)
      : part(info ? info->m_shapePart : -1), index(info ? info->m_triangleIndex : -1) {}
  /// The triangle index worth reporting: only mesh colliders have triangles.
  int TriangleOf(const ColliderState* s) const {
    return s && s->desc.kind == ShapeDesc::Kind::Mesh ? index : -1;
  }
};

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  ClosestRay(const btVector3& from, const btVector3& to, const PhysicsWorldImpl& w, QueryFilter f)
      : ClosestRayResultCallback(from, to), world(w), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    HitPart hit(r.m_localShapeInfo);
    btVector3 point = m_rayFromWorld.lerp(m_rayToWorld, r.m_hitFraction);
    ColliderState* s = world.Resolve(r.m_collisionObject, hit.part, hit.index, point);
    if (!filter.Collider(s)) return m_closestHitFraction;
    collider = s;
    triangle = hit.TriangleOf(s);
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsWorldImpl& world;
  QueryFilter filter;
  ColliderState* collider = nullptr;
  int triangle = -1;
};

struct AllRays : btCollisionWorld::RayResultCallback {
  AllRays(const btVector3& rayFrom, const btVector3& rayTo, const PhysicsWorldImpl& w, QueryFilter f)
      : from(rayFrom), to(rayTo), world(w), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    HitPart hit(r.m_localShapeInfo);
    QueryHit h;
    h.point = from.lerp(to, r.m_hitFraction);
    h.collider = world.Resolve(r.m_collisionObject, hit.part, hit.index, h.point);
    if (!filter.Collider(h.collider)) return m_closestHitFraction;
    h.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.fraction = r.m_hitFraction;
    h.triangle = hit.TriangleOf(h.collider);
    hits.push_back(h);
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
  btVector3 from, to;
  const PhysicsWorldImpl& world;
  QueryFilter filter;
  std::vector<QueryHit> hits;
};

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  ClosestSweep(const btVector3& from, const btVector3& to, const PhysicsWorldImpl& w, QueryFilter f)
      : ClosestConvexResultCallback(from, to), world(w), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    HitPart hit(r.m_localShapeInfo);
    ColliderState* s = world.Resolve(r.m_hitCollisionObject, hit.part, hit.index, r.m_hitPointLocal);
    if (!filter.Collider(s)) return m_closestHitFraction;
    collider = s;
    triangle = hit.TriangleOf(s);
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsWorldImpl& world;
  QueryFilter filter;
  ColliderState* collider = nullptr;
  int triangle = -1;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const PhysicsWorldImpl& w, QueryFilter f, const btCollisionObject* probeObject,
                   std::vector<ColliderState*>* all)
      : world(w), filter(f), probe(probeObject), found(all) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (any && !found) return false;  // a yes/no question is answered by the first overlap
    return proxy->m_clientObject == probe || filter.Object(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Near misses come back with a positive distance: only real overlaps count.
    if (cp.getDistance() > 0) return 0;
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
    ColliderState* s = world.ResolveShape(other->getCollisionObject(), nullptr);
    for (const btCollisionObjectWrapper* w = other; w; w = w->m_parent) {
      if (auto* p = static_cast<ColliderState*>(w->getCollisionShape()->getUserPointer())) {
        s = p;
        break;
      }
    }
    if (!filter.Collider(s)) return 0;
    any = true;
    if (found && std::find(found->begin(), found->end(), s) == found->end()) found->push_back(s);
    return 0;
  }
  const PhysicsWorldImpl& world;
  QueryFilter filter;
  const btCollisionObject* probe;
  std::vector<ColliderState*>* found;
  bool any = false;
};

// Where the segment from → to first enters a box or a sphere held at `pose`: exact, where Bullet's
// general convex ray test iterates and leaves millimetres of error on large boxes and spheres
// (wheels resting on a big ground box would read uneven heights). A segment that starts inside
// or on the shape does not hit it, as with Bullet's own test.
bool ExactRay(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
              const btVector3& to, float& fraction, btVector3& normal) {
  const btTransform inv = pose.inverse();
  const btVector3 o = inv * from;
  const btVector3 d = inv.getBasis() * (to - from);
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(d[i]) < 1e-12f) {
        if (o[i] <= -h[i] || o[i] >= h[i]) return false;
        continue;
      }
      float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = i;
      }
      leave = std::min(leave, t1);
    }
    if (axis < 0 || enter > leave || enter <= 0 || enter > 1) return false;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    fraction = enter;
    normal = pose.getBasis() * n;
    return true;
  }
  const float r = static_cast<const btSphereShape&>(shape).getRadius();
  const float a = d.dot(d), b = 2 * o.dot(d), c = o.dot(o) - r * r;
  const float disc = b * b - 4 * a * c;
  if (disc < 0 || a <= 0 || c <= 0) return false;
  const float t = (-b - std::sqrt(disc)) / (2 * a);
  if (t <= 0 || t > 1) return false;
  fraction = t;
  normal = (pose.getBasis() * (o + d * t)).normalized();
  return true;
}

bool ExactShape(const btCollisionShape& shape) {
  return shape.getShapeType() == BOX_SHAPE_PROXYTYPE || shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// Bullet's hit on a box or a sphere, replaced by the exact one.
void RefineHit(const btVector3& from, const btVector3& to, QueryHit& hit) {
  const ColliderState& s = *hit.collider;
  if (!s.shape || !ExactShape(*s.shape)) return;
  btTransform pose;
  float fraction;
  btVector3 normal;
  if (!ShapePose(s, pose) || !ExactRay(*s.shape, pose, from, to, fraction, normal)) return;
  hit.fraction = fraction;
  hit.point = from.lerp(to, fraction);
  hit.normal = normal;
}

// Hands the collision object behind `proxy`, once the filter lets it through, to
// `exact(object, shape, pose, part)` when its shape (or every child of its compound, `part` the
// child's index, else −1) passes `isExact`; anything else goes to `general(object)`.
template <class IsExact, class Exact, class General>
void VisitObject(const QueryFilter& filter, const btBroadphaseProxy* proxy, IsExact isExact, Exact exact,
                 General general) {
  if (!filter.Object(proxy)) return;
  auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
  const btCollisionShape* shape = object->getCollisionShape();
  const btTransform& pose = object->getWorldTransform();
  if (isExact(*shape)) {
    exact(object, *shape, pose, -1);
    return;
  }
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    bool all = true;
    for (int i = 0; i < compound->getNumChildShapes() && all; ++i) all = isExact(*compound->getChildShape(i));
    if (all) {
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        exact(object, *compound->getChildShape(i), pose * compound->getChildTransform(i), i);
      return;
    }
  }
  general(object);
}

// The collider an exact hit on `shape` (child `part` of a compound, or −1) stands for, if it counts.
ColliderState* CountedCollider(const PhysicsWorldImpl& world, const QueryFilter& filter,
                               const btCollisionObject* object, const btCollisionShape& shape, int part,
                               const btVector3& point) {
  ColliderState* s = world.ResolveShape(object, &shape);
  if (!s && part >= 0) s = world.Resolve(object, part, -1, point);
  return filter.Collider(s) ? s : nullptr;
}

// What the ray and sphere walks share: the segment set up for the broadphase's ray traversal, the
// query's filter, and the nearest hit so far (ties go to the collider created first).
struct NearestWalk : btBroadphaseRayCallback {
  NearestWalk(const btVector3& fromPoint, const btVector3& toPoint, const PhysicsWorldImpl& w,
              const QueryFilter& f)
      : from(fromPoint), to(toPoint), world(w), filter(f) {
    const btVector3 dir = (to - from).normalized();
    m_rayDirectionInverse =
        btVector3(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                  dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
    m_signs[0] = m_rayDirectionInverse[0] < 0;
    m_signs[1] = m_rayDirectionInverse[1] < 0;
    m_signs[2] = m_rayDirectionInverse[2] < 0;
    m_lambda_max = dir.dot(to - from);
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
  }

  void Offer(ColliderState* s, float fraction, const btVector3& point, const btVector3& normal,
             int triangle) {
    if (fraction > best.fraction) return;
    if (fraction == best.fraction && best.collider && best.collider->order < s->order) return;
    best.collider = s;
    best.fraction = fraction;
    best.point = point;
    best.normal = normal;
    best.triangle = triangle;
  }

  btVector3 from, to;
  btTransform fromPose, toPose;
  const PhysicsWorldImpl& world;
  const QueryFilter& filter;
  QueryHit best;
};

// Walks the broadphase along a ray for its nearest hit. Boxes and spheres (floors, steps, walls,
// wheels' ground) are answered exactly by ExactRay; every other shape goes through Bullet's own
// test.
struct RayWalk : NearestWalk {
  RayWalk(const btVector3& fromPoint, const btVector3& toPoint, const PhysicsWorldImpl& w,
          const QueryFilter& f)
      : NearestWalk(fromPoint, toPoint, w, f), general(fromPoint, toPoint, w, f) {}

  bool process(const btBroadphaseProxy* proxy) override {
    VisitObject(
        filter, proxy, ExactShape,
        [this](const btCollisionObject* object, const btCollisionShape& shape, const btTransform& pose,
               int part) {
          float fraction;
          btVector3 normal;
          if (!ExactRay(shape, pose, from, to, fraction, normal) || fraction > best.fraction) return;
          const btVector3 point = from.lerp(to, fraction);
          if (ColliderState* s = CountedCollider(world, filter, object, shape, part, point))
            Offer(s, fraction, point, normal, -1);
        },
        [this](btCollisionObject* object) {
          general.m_closestHitFraction = best.fraction;
          general.m_collisionObject = nullptr;
          general.collider = nullptr;
          btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                          object->getWorldTransform(), general);
          if (!general.hasHit() || !general.collider) return;
          QueryHit hit;
          hit.collider = general.collider;
          hit.fraction = general.m_closestHitFraction;
          hit.point = general.m_hitPointWorld;
          hit.normal = general.m_hitNormalWorld;
          RefineHit(from, to, hit);  // a box or sphere inside a compound of other shapes
          Offer(hit.collider, hit.fraction, hit.point, hit.normal, general.triangle);
        });
    return true;
  }

  ClosestRay general;
};

}  // namespace

ColliderState* PhysicsWorldImpl::ResolveShape(const btCollisionObject* obj,
                                              const btCollisionShape* shape) const {
  if (shape)
    if (auto* s = static_cast<ColliderState*>(shape->getUserPointer())) return s;
  if (obj && obj->getUserIndex() == kColliderObject)
    return static_cast<ColliderState*>(obj->getUserPointer());
  return nullptr;
}

bool PhysicsWorldImpl::RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                                  QueryHit& out) const {
  if ((to - from).length2() == 0) return false;
  RayWalk walk(from, to, *this, filter);
  const btVector3 thin(0, 0, 0);  // a ray has no girth
  dynamics_->getBroadphase()->rayTest(from, to, walk, thin, thin);
  if (!walk.best.collider) return false;
  out = walk.best;
  out.normal.safeNormalize();
  return true;
}

std::vector<QueryHit> PhysicsWorldImpl::RayAll(const btVector3& from, const btVector3& to,
                                               const QueryFilter& filter) const {
  AllRays cb(from, to, *this, filter);
  dynamics_->rayTest(from, to, cb);
  // Bullet reports in tree order; callers want nearest first, ties by creation order.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const QueryHit& a, const QueryHit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->order < b.collider->order;
  });
  for (QueryHit& h : cb.hits) {
    h.normal.safeNormalize();
    RefineHit(from, to, h);
  }
  return std::move(cb.hits);
}

namespace {

// Walks the broadphase along a sphere sweep. Boxes (the usual ground: floors, steps, ledges) are
// answered exactly and cheaply by SweepSphereBox; every other shape goes through Bullet's general
// convex cast.
struct SphereSweepWalk : NearestWalk {
  SphereSweepWalk(const btVector3& fromPoint, const btVector3& toPoint, float sphereRadius,
                  const PhysicsWorldImpl& w, const QueryFilter& f)
      : NearestWalk(fromPoint, toPoint, w, f),
        radius(sphereRadius),
        sphere(sphereRadius),
        general(fromPoint, toPoint, w, f) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if (best.fraction == 0) return false;  // touching at the start: nothing comes nearer
    VisitObject(
        filter, proxy,
        [](const btCollisionShape& shape) { return shape.getShapeType() == BOX_SHAPE_PROXYTYPE; },
        [this](const btCollisionObject* object, const btCollisionShape& shape, const btTransform& pose,
               int part) {
          const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
          const btTransform inverse = pose.inverse();
          SphereBoxContact c;
          if (!SweepSphereBox(inverse * from, inverse.getBasis() * (to - from), radius, half, c) ||
              c.fraction > best.fraction)
            return;
          const btVector3 point = pose * c.point;
          if (ColliderState* s = CountedCollider(world, filter, object, shape, part, point))
            Offer(s, c.fraction, point, pose.getBasis() * c.normal, -1);
        },
        [this](btCollisionObject* object) {
          general.m_closestHitFraction = best.fraction;
          general.m_hitCollisionObject = nullptr;
          general.collider = nullptr;
          btCollisionWorld::objectQuerySingle(&sphere, fromPose, toPose, object, object->getCollisionShape(),
                                              object->getWorldTransform(), general, 0.0f);
          if (general.hasHit() && general.collider)
            Offer(general.collider, general.m_closestHitFraction, general.m_hitPointWorld,
                  general.m_hitNormalWorld.safeNormalize(), general.triangle);
        });
    return true;
  }

  float radius;
  btSphereShape sphere;
  ClosestSweep general;
};

}  // namespace

bool PhysicsWorldImpl::SphereSweep(const btVector3& from, const btVector3& to, float radius,
                                   const QueryFilter& filter, QueryHit& out) const {
  const float r = std::max(radius, 1e-4f);
  if ((to - from).length2() == 0) return false;  // a sweep that goes nowhere touches nothing new
  SphereSweepWalk walk(from, to, r, *this, filter);
  const btVector3 grow(r, r, r);
  dynamics_->getBroadphase()->rayTest(from, to, walk, -grow, grow);
  if (!walk.best.collider) return false;
  out = walk.best;
  return true;
}

namespace {

// Walks the broadphase over an overlap probe's bounds. A box or sphere probe against boxes and
// spheres (and bodies made of them) is answered exactly; other pairs go through Bullet's contact
// test of the two objects.
struct OverlapWalk : btBroadphaseAabbCallback {
  OverlapWalk(const PhysicsWorldImpl& w, btCollisionWorld& cw, btCollisionObject& p, OverlapCollector& c,
              const QueryFilter& f)
      : world(w), bullet(cw), probe(p), collector(c), filter(f) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if (collector.any && !collector.found) return false;  // a yes/no question: answered
    VisitObject(
        filter, proxy, ExactShape,
        [this](const btCollisionObject* object, const btCollisionShape& shape, const btTransform& pose,
               int part) {
          if (!Touches(*probe.getCollisionShape(), probe.getWorldTransform(), shape, pose)) return;
          ColliderState* s = CountedCollider(world, filter, object, shape, part, pose.getOrigin());
          if (!s) return;
          collector.any = true;
          if (collector.found &&
              std::find(collector.found->begin(), collector.found->end(), s) == collector.found->end())
            collector.found->push_back(s);
        },
        [this](btCollisionObject* object) { bullet.contactPairTest(&probe, object, collector); });
    return true;
  }

  static bool Touches(const btCollisionShape& a, const btTransform& pa, const btCollisionShape& b,
                      const btTransform& pb) {
    const bool boxA = a.getShapeType() == BOX_SHAPE_PROXYTYPE, boxB = b.getShapeType() == BOX_SHAPE_PROXYTYPE;
    auto half = [](const btCollisionShape& s) {
      return static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
    };
    auto radius = [](const btCollisionShape& s) { return static_cast<const btSphereShape&>(s).getRadius(); };
    if (boxA && boxB) return BoxesOverlap(pa, half(a), pb, half(b));
    if (boxA) return BoxSphereOverlap(pa, half(a), pb.getOrigin(), radius(b));
    if (boxB) return BoxSphereOverlap(pb, half(b), pa.getOrigin(), radius(a));
    const float reach = radius(a) + radius(b);
    return (pa.getOrigin() - pb.getOrigin()).length2() <= reach * reach;
  }

  const PhysicsWorldImpl& world;
  btCollisionWorld& bullet;
  btCollisionObject& probe;
  OverlapCollector& collector;
  const QueryFilter& filter;
};

}  // namespace

bool PhysicsWorldImpl::Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                               std::vector<ColliderState*>* found) const {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCollector cb(*this, filter, &probe, found);
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  if (ExactShape(shape)) {
    btVector3 lo, hi;
    shape.getAabb(pose, lo, hi);
    OverlapWalk walk(*this, *dynamics_, probe, cb, filter);
    dynamics_->getBroadphase()->aabbTest(lo, hi, walk);
  } else {
    dynamics_->contactTest(&probe, cb);
  }
  if (found)
    std::sort(found->begin(), found->end(),
              [](const ColliderState* a, const ColliderState* b) { return a->order < b->order; });
  return cb.any;
}

namespace {

// The gap between a sphere (centre `c`, radius `r`, world) and a box (pose, half extents), with the
// point of the box nearest to the sphere and the normal from there toward the centre. A centre
// inside the box leaves through the nearest face.
void TouchBox(const btTransform& pose, const btVector3& half, const btVector3& c, float r, SweptTouch& out) {
  const btVector3 local = pose.invXform(c);
  btVector3 closest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                    std::clamp(local.z(), -half.z(), half.z()));
  const btVector3 away = local - closest;
  const float gap2 = away.length2();
  btVector3 n(0, 0, 0);
  if (gap2 > 0) {
    const float gap = std::sqrt(gap2);
    n = away / gap;
    out.distance = gap - r;
  } else {
    int axis = 0;
    float depth = half.x() - std::fabs(local.x());
    for (int i = 1; i < 3; ++i)
      if (const float d = half[i] - std::fabs(local[i]); d < depth) {
        depth = d;
        axis = i;
      }
    n[axis] = local[axis] < 0 ? -1.0f : 1.0f;
    closest[axis] = n[axis] * half[axis];
    out.distance = -depth - r;
  }
  out.point = pose * closest;
  out.normal = pose.getBasis() * n;
}

// The same for a sphere (centre, radius); concentric spheres part upward.
void TouchSphere(const btVector3& centre, float radius, const btVector3& c, float r, SweptTouch& out) {
  const btVector3 away = c - centre;
  const float gap = away.length();
  out.normal = gap > 0 ? away / gap : btVector3(0, 1, 0);
  out.point = centre + out.normal * radius;
  out.distance = gap - radius - r;
}

// Where a sphere of `r` moving from `from` by `motion` first touches a sphere of `radius` about
// `centre` (fraction of the move), when it moves toward it from outside.
bool SweepSphereSphere(const btVector3& from, const btVector3& motion, float r, const btVector3& centre,
                       float radius, float& fraction, btVector3& normal) {
  const btVector3 q = from - centre;
  const float reach = r + radius;
  const float a = motion.dot(motion), b = q.dot(motion), c = q.dot(q) - reach * reach;
  if (a == 0 || b >= 0 || c <= 0) return false;
  const float disc = b * b - a * c;
  if (disc < 0) return false;
  const float t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return false;
  fraction = t;
  normal = (q + motion * t) / reach;
  return true;
}

// Bullet's closest points between the probe sphere and another object, kept per collider.
struct TouchCollector : btCollisionWorld::ContactResultCallback {
  TouchCollector(const PhysicsWorldImpl& w, const btCollisionObject* probeObject)
      : world(w), probe(probeObject) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
    ColliderState* s = world.ResolveShape(other->getCollisionObject(), nullptr);
    for (const btCollisionObjectWrapper* w = other; w; w = w->m_parent)
      if (auto* p = static_cast<ColliderState*>(w->getCollisionShape()->getUserPointer())) {
        s = p;
        break;
      }
    if (!s || (found && cp.getDistance() >= touch.distance)) return 0;
    found = true;
    touch.collider = s;
    touch.distance = cp.getDistance();
    // Bullet's normal points from the second object toward the first.
    touch.point = probeFirst ? cp.m_positionWorldOnB : cp.m_positionWorldOnA;
    touch.normal = probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    return 0;
  }
  const PhysicsWorldImpl& world;
  const btCollisionObject* probe;
  SweptTouch touch;
  bool found = false;
};

// Walks the broadphase for one projectile's step: what its sphere touches where it stands, and the
// first solid collider its move meets. Boxes (and bodies made of boxes) and spheres are answered
// exactly; other shapes by Bullet's contact test and convex cast.
struct ProjectileWalk : btBroadphaseRayCallback {
  ProjectileWalk(const btVector3& fromPoint, const btVector3& toPoint, float sphereRadius, float reachGap,
                 int groupBits, int maskBits, const btCollisionObject& selfObject, const PhysicsWorldImpl& w,
                 std::vector<SweptTouch>* touches)
      : from(fromPoint),
        to(toPoint),
        motion(toPoint - fromPoint),
        radius(sphereRadius),
        reach(reachGap),
        group(groupBits),
        mask(maskBits),
        self(selfObject),
        world(w),
        touching(touches),
        sphere(sphereRadius),
        general(fromPoint, toPoint, w, QueryFilter{}) {
    const float length = motion.length();
    moving = length > 0;
    const btVector3 dir = moving ? motion / length : btVector3(1, 0, 0);
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = length;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Pairs as the broadphase makes them: each side's layer in the other's row.
    if (!(proxy->m_collisionFilterGroup & mask) || !(proxy->m_collisionFilterMask & group)) return true;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (object == &self || !self.checkCollideWith(object)) return true;
    const bool trigger = object->getUserIndex() == kColliderObject &&
                         static_cast<const ColliderState*>(object->getUserPointer())->trigger;
    const btCollisionShape* shape = object->getCollisionShape();
    if (ExactShape(*shape)) {
      Exact(object, *shape, object->getWorldTransform(), -1, trigger);
      return true;
    }
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      bool all = true;
      for (int i = 0; i < compound->getNumChildShapes() && all; ++i)
        all = ExactShape(*compound->getChildShape(i));
      if (all) {
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
          Exact(object, *compound->getChildShape(i),
                object->getWorldTransform() * compound->getChildTransform(i), i, trigger);
        return true;
      }
    }
    General(object, trigger);
    return true;
  }

  void Exact(const btCollisionObject* object, const btCollisionShape& shape, const btTransform& pose,
             int part, bool trigger) {
    const bool box = shape.getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btVector3 half =
        box ? static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin() : btVector3();
    const float sphereRadius = box ? 0.0f : static_cast<const btSphereShape&>(shape).getRadius();
    SweptTouch t;
    if (box)
      TouchBox(pose, half, from, radius, t);
    else
      TouchSphere(pose.getOrigin(), sphereRadius, from, radius, t);
    ColliderState* s = nullptr;
    if (t.distance <= (trigger ? 0.0f : reach)) {
      s = Counted(object, shape, part, t.point);
      if (!s) return;
      t.collider = s;
      Touch(t);
    }
    // A projectile does not sweep into what it already overlaps (its step has taken that contact).
    if (trigger || !moving || t.distance <= 0) return;
    float fraction = 2;
    btVector3 normal, point;
    if (box) {
      const btTransform inverse = pose.inverse();
      SphereBoxContact c;
      if (!SweepSphereBox(inverse * from, inverse.getBasis() * motion, radius, half, c)) return;
      fraction = c.fraction;
      normal = pose.getBasis() * c.normal;
      point = pose * c.point;
    } else {
      if (!SweepSphereSphere(from, motion, radius, pose.getOrigin(), sphereRadius, fraction, normal)) return;
      point = pose.getOrigin() + normal * sphereRadius;
    }
    if (fraction > best.fraction) return;
    if (!s) s = Counted(object, shape, part, point);
    if (s) Offer(s, fraction, point, normal);
  }

  void General(btCollisionObject* object, bool trigger) {
    btCollisionObject& probe = world.ProjectileProbe(from, radius);
    TouchCollector touch(world, &probe);
    touch.m_closestDistanceThreshold = trigger ? 0.0f : reach;
    world.dynamics().contactPairTest(&probe, object, touch);
    const bool overlapping = touch.found && touch.touch.distance <= 0;
    if (touch.found && (!trigger || overlapping)) Touch(touch.touch);
    if (trigger || !moving || overlapping) return;
    general.m_closestHitFraction = best.fraction;
    general.m_hitCollisionObject = nullptr;
    general.collider = nullptr;
    btCollisionWorld::objectQuerySingle(&sphere, fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), general, 0.0f);
    if (general.hasHit() && general.collider)
      Offer(general.collider, general.m_closestHitFraction, general.m_hitPointWorld,
            general.m_hitNormalWorld.safeNormalize());
  }

  ColliderState* Counted(const btCollisionObject* object, const btCollisionShape& shape, int part,
                         const btVector3& point) const {
    ColliderState* s = world.ResolveShape(object, &shape);
    if (!s && part >= 0) s = world.Resolve(object, part, -1, point);
    return s;
  }

  // One entry per collider: the nearest of its parts.
  void Touch(const SweptTouch& t) {
    if (!touching) return;
    for (SweptTouch& known : *touching)
      if (known.collider == t.collider) {
        if (t.distance < known.distance) known = t;
        return;
      }
    touching->push_back(t);
  }

  void Offer(ColliderState* s, float fraction, const btVector3& point, const btVector3& normal) {
    if (fraction > best.fraction) return;
    if (fraction == best.fraction && best.collider && best.collider->order < s->order) return;
    best.collider = s;
    best.fraction = fraction;
    best.point = point;
    best.normal = normal;
  }

  btVector3 from, to, motion;
  float radius, reach;
  int group, mask;
  const btCollisionObject& self;
  const PhysicsWorldImpl& world;
  std::vector<SweptTouch>* touching;
  bool moving = false;
  btTransform fromPose, toPose;
  btSphereShape sphere;
  ClosestSweep general;
  QueryHit best;
};

}  // namespace

btCollisionObject& PhysicsWorldImpl::ProjectileProbe(const btVector3& centre, float radius) const {
  probeSphere_.setUnscaledRadius(radius);
  probe_.setCollisionShape(&probeSphere_);
  btTransform pose = btTransform::getIdentity();
  pose.setOrigin(centre);
  probe_.setWorldTransform(pose);
  return probe_;
}

bool PhysicsWorldImpl::ProjectileSweep(const btVector3& from, const btVector3& to, float radius, float reach,
                                       int group, int mask, const btCollisionObject& self,
                                       std::vector<SweptTouch>* touching, QueryHit& hit) const {
  ProjectileWalk walk(from, to, radius, reach, group, mask, self, *this, touching);
  const float grow = radius + reach;
  const btVector3 g(grow, grow, grow);
  if (walk.moving) {
    dynamics_->getBroadphase()->rayTest(from, to, walk, -g, g);
  } else {
    dynamics_->getBroadphase()->aabbTest(from - g, from + g, walk);
  }
  if (!walk.best.collider) return false;
  hit = walk.best;
  hit.normal.safeNormalize();
  return true;
}

void PhysicsWorldImpl::FillHit(const QueryHit& q, float length, RaycastHit& hit) const {
  hit.point = FromBt(q.point);
  hit.normal = FromBt(q.normal);
  hit.distance = q.fraction * length;
  hit.collider = q.collider->collider;
  hit.triangleIndex = q.triangle;
}

}  // namespace vesk::detail
