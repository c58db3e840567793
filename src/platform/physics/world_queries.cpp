// Ray, sweep and overlap queries against the Bullet world, with layer masks,
// trigger filtering and the hit resolved to the collider (compound children
// included).
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/detail/sphere_sweep.h"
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

// World pose of a collider's shape as Bullet holds it (own object, compound child or whole body).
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

// Bullet's general convex ray test leaves millimetres of error on large boxes and spheres
// (wheels resting on a big ground box read uneven heights); boxes and spheres get the exact
// intersection instead.
void RefineHit(const btVector3& from, const btVector3& to, QueryHit& hit) {
  const ColliderState& s = *hit.collider;
  if (!s.shape) return;
  int type = s.shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return;
  btTransform pose;
  if (!ShapePose(s, pose)) return;
  btTransform inv = pose.inverse();
  btVector3 o = inv * from;
  btVector3 d = inv.getBasis() * (to - from);
  if (type == BOX_SHAPE_PROXYTYPE) {
    btVector3 h = static_cast<const btBoxShape*>(s.shape.get())->getHalfExtentsWithMargin();
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(d[i]) < 1e-12f) {
        if (o[i] < -h[i] || o[i] > h[i]) return;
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
    if (axis < 0 || enter > leave || enter < 0 || enter > 1) return;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    hit.fraction = enter;
    hit.point = from.lerp(to, enter);
    hit.normal = pose.getBasis() * n;
  } else {
    float r = static_cast<const btSphereShape*>(s.shape.get())->getRadius();
    float a = d.dot(d), b = 2 * o.dot(d), c = o.dot(o) - r * r;
    float disc = b * b - 4 * a * c;
    if (disc < 0 || a <= 0 || c < 0) return;
    float t = (-b - std::sqrt(disc)) / (2 * a);
    if (t < 0 || t > 1) return;
    hit.fraction = t;
    hit.point = from.lerp(to, t);
    hit.normal = (pose.getBasis() * (o + d * t)).normalized();
  }
}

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
  ClosestRay cb(from, to, *this, filter);
  dynamics_->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.collider) return false;
  out.collider = cb.collider;
  out.point = cb.m_hitPointWorld;
  out.normal = cb.m_hitNormalWorld.safeNormalize();
  out.fraction = cb.m_closestHitFraction;
  out.triangle = cb.triangle;
  RefineHit(from, to, out);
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
// convex cast. The nearest contact wins, ties by creation order of the collider.
struct SphereSweepWalk : btBroadphaseRayCallback {
  SphereSweepWalk(const btVector3& fromPoint, const btVector3& toPoint, float sphereRadius,
                  const PhysicsWorldImpl& w, const QueryFilter& f)
      : from(fromPoint),
        to(toPoint),
        radius(sphereRadius),
        sphere(sphereRadius),
        world(w),
        filter(f),
        general(fromPoint, toPoint, w, f) {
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

  bool process(const btBroadphaseProxy* proxy) override {
    if (best.fraction == 0) return false;
    if (!filter.Object(proxy)) return true;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      Box(object, shape, pose, -1);
    } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
               AllBoxes(static_cast<const btCompoundShape*>(shape))) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        Box(object, compound->getChildShape(i), pose * compound->getChildTransform(i), i);
    } else {
      general.m_closestHitFraction = 1;
      general.m_hitCollisionObject = nullptr;
      general.collider = nullptr;
      btCollisionWorld::objectQuerySingle(&sphere, fromPose, toPose, object, shape, pose, general, 0.0f);
      if (general.hasHit() && general.collider)
        Offer(general.collider, general.m_closestHitFraction, general.m_hitPointWorld,
              general.m_hitNormalWorld.safeNormalize(), general.triangle);
    }
    return true;
  }

  static bool AllBoxes(const btCompoundShape* compound) {
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return true;
  }

  void Box(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose,
           int part) {
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btTransform inverse = pose.inverse();
    SphereBoxContact c;
    if (!SweepSphereBox(inverse * from, inverse.getBasis() * (to - from), radius, half, c)) return;
    if (c.fraction > best.fraction) return;
    const btVector3 point = pose * c.point;
    ColliderState* s = world.ResolveShape(object, shape);
    if (!s && part >= 0) s = world.Resolve(object, part, -1, point);
    if (!filter.Collider(s)) return;
    Offer(s, c.fraction, point, pose.getBasis() * c.normal, -1);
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
  float radius;
  btSphereShape sphere;
  btTransform fromPose, toPose;
  const PhysicsWorldImpl& world;
  const QueryFilter& filter;
  ClosestSweep general;
  QueryHit best;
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

bool PhysicsWorldImpl::Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                               std::vector<ColliderState*>* found) const {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCollector cb(*this, filter, &probe, found);
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  dynamics_->contactTest(&probe, cb);
  if (found)
    std::sort(found->begin(), found->end(),
              [](const ColliderState* a, const ColliderState* b) { return a->order < b->order; });
  return cb.any;
}

void PhysicsWorldImpl::FillHit(const QueryHit& q, float length, RaycastHit& hit) const {
  hit.point = FromBt(q.point);
  hit.normal = FromBt(q.normal);
  hit.distance = q.fraction * length;
  hit.collider = q.collider->collider;
  hit.triangleIndex = q.triangle;
}

}  // namespace vesk::detail
