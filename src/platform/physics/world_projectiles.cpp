// Projectiles: bodies the world moves by its own exact sweep of their
// sphere instead of handing them to Bullet (bullets). Each step, before Bullet
// steps the rest against the same poses:
//
// 1. The velocity takes this step's damping, gravity and forces, as Bullet
//    would give them to a body.
// 2. What the sphere touches where it stands is this step's contact (as
//    Bullet's own contacts are found where bodies stand at the start of a
//    step), together with the collider last step's sweep stopped it against
//    (even if that one has moved off since). The projectile stops going into
//    it, and a body it touches takes the projectile's push along the normal.
//    A contact that begins holds it there for the step.
// 3. The move is swept; where it first meets a solid collider the projectile
//    stops, a fifth of its radius into the surface, and touches it the next
//    step. A fast projectile therefore never passes through a thin wall.
//
// The contacts and the triggers it overlaps join the step's touching pairs
// and go out with the rest, in the same order.
#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace vesk::detail {

namespace {

// Once touching, a pair stays touching while within this gap (as for the contacts Bullet finds).
constexpr float kTouchReach = 0.01f;
// How far past the first touch a stopped projectile sits, in radii: it overlaps what it met by this
// much when its next step looks, so float rounding never leaves it just short.
constexpr float kStopInside = 0.2f;

bool Valid(const ColliderState* s, const Ref<Collider>& ref) {
  const Collider* c = ref.get();
  return s && c && c->colliderState() == s && !s->trigger && !s->excluded;
}

}  // namespace

void PhysicsWorldImpl::StepProjectiles(float dt) {
  sweptPairs_.clear();
  sweptContacts_.clear();
  for (BodyState* b : bodies)
    if (b->swept) StepProjectile(*b, dt);
}

void PhysicsWorldImpl::StepProjectile(BodyState& b, float dt) {
  btRigidBody* body = b.body.get();
  Transform* t = b.transform;
  ColliderState* self = b.single;
  if (!self || !self->shape) return;
  // Placed by code since the last step (a teleport, MovePosition): it goes on from there.
  if (b.hasMovePosition || b.hasMoveRotation) {
    if (b.hasMovePosition) t->SetPosition(FromBt(b.movePosition));
    if (b.hasMoveRotation) t->SetRotation(FromBt(b.moveRotation));
    b.hasMovePosition = b.hasMoveRotation = false;
  }
  if (t->poseVersion() != b.syncedVersion) TeleportBody(b);
  if (b.dampingDt != dt) {
    b.dampingDt = dt;
    RefreshBody(b);
  }
  b.preVelocity = body->getLinearVelocity();
  b.wasActive = body->isActive();
  if (!b.wasActive) {
    body->clearForces();
    return;
  }

  // 1. The step's velocity: damping first, then gravity and the forces, as Bullet's solver adds them.
  body->applyGravity();
  body->applyDamping(dt);
  body->setLinearVelocity(body->getLinearVelocity() + body->getTotalForce() * body->getInvMass() * dt);
  body->setAngularVelocity(body->getAngularVelocity() +
                           body->getTotalTorque() * body->getInvInertiaTensorWorld() * dt);
  body->clearForces();
  const float maxW = b.maxAngularVelocity;
  if (const btVector3 w = body->getAngularVelocity(); w.length2() > maxW * maxW)
    body->setAngularVelocity(w * (maxW / w.length()));

  const float radius = static_cast<const btSphereShape&>(*self->shape).getRadius();
  const int layer = b.rb->gameObject()->layer();
  const int group = GroupOf(layer), mask = MaskOf(layer);
  const btTransform start = body->getWorldTransform();
  const btVector3 from = start.getOrigin();
  btTransform next;
  body->predictIntegratedTransform(dt, next);

  // 2. What it touches where it stands.
  sweptTouches_.clear();
  QueryHit hit;
  bool hasHit =
      ProjectileSweep(from, next.getOrigin(), radius, kTouchReach, group, mask, *body, &sweptTouches_, hit);
  ColliderState* pending = Valid(b.pendingHit, b.pendingHitRef) ? b.pendingHit : nullptr;
  b.pendingHit = nullptr;
  b.pendingHitRef = nullptr;
  if (pending) {
    const bool found = std::any_of(sweptTouches_.begin(), sweptTouches_.end(), [&](const SweptTouch& s) {
      return s.collider == pending && s.distance <= 0;
    });
    btTransform pose;
    if (!found && ShapePose(*pending, pose)) {
      // Met on the way last step, and moved off since: still touched, where it was met.
      std::erase_if(sweptTouches_, [&](const SweptTouch& s) { return s.collider == pending; });
      SweptTouch s;
      s.collider = pending;
      s.point = pose * b.pendingPoint;
      s.normal = pose.getBasis() * b.pendingNormal;
      s.distance = 0;
      sweptTouches_.push_back(s);
    }
  }
  bool pushed = false;
  // A contact that begins holds the projectile where it met it for this step, so the callbacks
  // see it there; if it lives on, it slides on along the surface from the next step.
  bool held = false;
  for (const SweptTouch& s : sweptTouches_) {
    ColliderState* other = s.collider;
    if (other->trigger) {
      AddSweptPair(self, s, 0);
      continue;
    }
    const bool swap = other->order < self->order;
    const uint64_t a = swap ? other->order : self->order, c = swap ? self->order : other->order;
    const bool was = std::any_of(pairs.begin(), pairs.end(), [&](const PairState& p) {
      return p.orderA == a && p.orderB == c && !p.ended;
    });
    // Within reach but apart counts only for a pair that was already touching.
    const bool touching = s.distance <= 0;
    if (!touching && !was) continue;
    held = held || (touching && !was);
    float impulse = 0;
    if (touching) {
      // The projectile stops going into what it touches; a body there takes the push.
      BodyState* ob = other->body;
      btRigidBody* o = ob && !ob->kinematic && ob->inWorld ? ob->body.get() : nullptr;
      const btVector3 rel = o ? s.point - o->getCenterOfMassPosition() : btVector3(0, 0, 0);
      const btVector3 otherV =
          ob && ob->inWorld ? ob->body->getVelocityInLocalPoint(s.point - ob->body->getCenterOfMassPosition())
                            : btVector3(0, 0, 0);
      const float closing = (body->getLinearVelocity() - otherV).dot(s.normal);
      if (closing < 0) {
        float inverse = body->getInvMass();
        if (o)
          inverse += o->getInvMass() +
                     (o->getInvInertiaTensorWorld() * rel.cross(s.normal)).cross(rel).dot(s.normal);
        if (inverse > 0) {
          impulse = -closing / inverse;
          body->applyCentralImpulse(s.normal * impulse);
          if (o) {
            o->applyImpulse(-s.normal * impulse, rel);
            o->activate(true);
          }
          pushed = true;
        }
      }
    }
    AddSweptPair(self, s, impulse);
  }

  // 3. The move, swept again when a contact changed the velocity.
  if (held) {
    hasHit = false;
    next = start;
  } else if (pushed) {
    body->predictIntegratedTransform(dt, next);
    hasHit = ProjectileSweep(from, next.getOrigin(), radius, kTouchReach, group, mask, *body, nullptr, hit);
  }
  if (hasHit) {
    const btVector3 motion = next.getOrigin() - from;
    const float length = motion.length();
    const float in = std::min(kStopInside * radius, length * (1 - hit.fraction));
    next.setOrigin(from + motion * hit.fraction + (length > 0 ? motion * (in / length) : btVector3(0, 0, 0)));
    btTransform pose;
    if (ShapePose(*hit.collider, pose)) {
      b.pendingHit = hit.collider;
      b.pendingHitRef = hit.collider->ref;
      b.pendingPoint = pose.invXform(hit.point);
      b.pendingNormal = pose.getBasis().transpose() * hit.normal;
    }
  }
  body->setWorldTransform(next);
  body->setInterpolationWorldTransform(next);
  b.motion->setWorldTransform(next);
  const btTransform visual = next * b.com.inverse();
  t->SetPositionAndRotation(FromBt(visual.getOrigin()), FromBt(visual.getRotation()));
  b.syncedVersion = t->poseVersion();
}

void PhysicsWorldImpl::AddSweptPair(ColliderState* self, const SweptTouch& t, float impulse) {
  ColliderState* other = t.collider;
  const bool swap = other->order < self->order;
  PairState p;
  p.a = swap ? other : self;
  p.b = swap ? self : other;
  p.refA = p.a->ref;
  p.refB = p.b->ref;
  p.orderA = p.a->order;
  p.orderB = p.b->order;
  p.trigger = other->trigger;
  p.firstContact = static_cast<uint32_t>(sweptContacts_.size());
  if (!p.trigger) {
    const float radius = static_cast<const btSphereShape&>(*self->shape).getRadius();
    const btVector3 centre = self->body->body->getWorldTransform().getOrigin();
    Contact c;
    const btVector3 onSelf = centre - t.normal * radius;
    c.onA = swap ? t.point : onSelf;
    c.onB = swap ? onSelf : t.point;
    c.normalTowardA = swap ? -t.normal : t.normal;
    c.distance = t.distance;
    c.impulse = impulse;
    sweptContacts_.push_back(c);
  }
  p.contactCount = static_cast<uint32_t>(sweptContacts_.size()) - p.firstContact;
  sweptPairs_.push_back(p);
}

}  // namespace vesk::detail
