// Trigger and collision callbacks: touching pairs are read from Bullet's
// contact manifolds after each step, compared with the previous step's, and
// delivered in the order of the colliders' creation indices.
#include <algorithm>

#include "platform/core/world.h"
#include "platform/physics/collision.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

GameObject* Collision::gameObject() const {
  return collider ? collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
  return collider ? collider->transform() : nullptr;
}

namespace detail {

namespace {

enum Phase { kEnter = 0, kStay = 1, kExit = 2 };

// A resting contact hovers around zero distance; once touching, a pair stays touching
// while it is within this gap, so a sustained contact begins exactly once.
constexpr float kContactHysteresis = 0.01f;

void Receivers(const ColliderState* s, std::vector<Ref<Behaviour>>& out) {
  auto add = [&](GameObject* go) {
    if (!go || !go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && !dynamic_cast<Collider*>(b) && !b->IsDestroyPending()) out.emplace_back(b);
    }
  };
  GameObject* own = s->collider->gameObject();
  add(own);
  if (s->body && s->body->rb->gameObject() != own) add(s->body->rb->gameObject());
}

}  // namespace

ColliderState* PhysicsWorldImpl::Resolve(const btCollisionObject* obj, int shapePart, int index,
                                         const btVector3& hitPoint) const {
  if (!obj) return nullptr;
  if (obj->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(obj->getUserPointer());
  if (obj->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyState*>(obj->getUserPointer());
  if (!b->compound) return b->single;
  const btCompoundShape& cs = *b->compound;
  if (shapePart == -1 && index >= 0 && index < cs.getNumChildShapes())
    return static_cast<ColliderState*>(cs.getChildShape(index)->getUserPointer());
  // A mesh child reports its triangle instead of its place in the compound: take the child
  // whose box lies nearest to the hit point.
  ColliderState* best = nullptr;
  float bestDistance = 1e30f;
  for (int i = 0; i < cs.getNumChildShapes(); ++i) {
    btVector3 lo, hi;
    cs.getChildShape(i)->getAabb(obj->getWorldTransform() * cs.getChildTransform(i), lo, hi);
    btVector3 clamped = hitPoint;
    clamped.setMax(lo);
    clamped.setMin(hi);
    float d = (clamped - hitPoint).length2();
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<ColliderState*>(cs.getChildShape(i)->getUserPointer());
    }
  }
  return best;
}

bool PhysicsWorldImpl::Listening(ColliderState& s) {
  // Checked once per step: a ground under a thousand boxes is in a thousand manifolds.
  if (s.listenCheckedStep == steps) return s.listening;
  s.listenCheckedStep = steps;
  GameObject* own = s.collider->gameObject();
  GameObject* bodyObject = s.body ? s.body->rb->gameObject() : nullptr;
  if (bodyObject == own) bodyObject = nullptr;
  size_t n = own->components().size();
  size_t nb = bodyObject ? bodyObject->components().size() : 0;
  if (n == s.seenComponents && nb == s.seenBodyComponents) return s.listening;
  s.seenComponents = n;
  s.seenBodyComponents = nb;
  auto hears = [](GameObject* go) {
    if (!go) return false;
    for (const auto& c : go->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && !dynamic_cast<Collider*>(b)) return true;
    }
    return false;
  };
  s.listening = hears(own) || hears(bodyObject);
  return s.listening;
}

void PhysicsWorldImpl::CollectPairs(const std::map<PairKey, PairState>& previous,
                                    std::map<PairKey, PairState>& out) {
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderState* c0 = Resolve(m->getBody0(), first.m_partId0, first.m_index0, first.m_positionWorldOnA);
    ColliderState* c1 = Resolve(m->getBody1(), first.m_partId1, first.m_index1, first.m_positionWorldOnB);
    if (!c0 || !c1 || c0 == c1) continue;
    bool trigger = c0->trigger || c1->trigger;
    if (trigger) {
      if (!c0->body && !c1->body) continue;  // a trigger needs a rigid body on one side
    } else {
      bool dynamic0 = c0->body && !c0->body->kinematic;
      bool dynamic1 = c1->body && !c1->body->kinematic;
      if (!dynamic0 && !dynamic1) continue;  // static and kinematic bodies do not report to each other
    }
    if (!Listening(*c0) && !Listening(*c1)) continue;
    bool swap = c1->order < c0->order;
    ColliderState* a = swap ? c1 : c0;
    ColliderState* b = swap ? c0 : c1;
    PairKey key{a->order, b->order};
    float threshold = (!trigger && previous.count(key)) ? kContactHysteresis : 0.0f;
    float minDistance = 1e30f;
    for (int k = 0; k < points; ++k) minDistance = std::min(minDistance, m->getContactPoint(k).getDistance());
    if (minDistance > threshold) continue;
    PairState& p = out[key];
    p.a = a;
    p.b = b;
    p.refA = a->ref;
    p.refB = b->ref;
    p.trigger = trigger;
    if (trigger) continue;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > threshold) continue;
      Contact c;
      if (!swap) {
        c.onA = pt.m_positionWorldOnA;
        c.onB = pt.m_positionWorldOnB;
        c.normalTowardA = pt.m_normalWorldOnB;
      } else {
        c.onA = pt.m_positionWorldOnB;
        c.onB = pt.m_positionWorldOnA;
        c.normalTowardA = -pt.m_normalWorldOnB;
      }
      c.distance = pt.getDistance();
      c.impulse = pt.getAppliedImpulse();
      p.contacts.push_back(c);
    }
  }
}

bool PhysicsWorldImpl::Alive(const PairState& p) const {
  Collider* a = p.refA.get();
  Collider* b = p.refB.get();
  return a && b && a->colliderState() == p.a && b->colliderState() == p.b;
}

void PhysicsWorldImpl::DeliverTrigger(int phase, ColliderState* self, ColliderState* other) {
  std::vector<Ref<Behaviour>> receivers;
  Receivers(self, receivers);
  Ref<Collider> otherRef = other->ref;
  for (const Ref<Behaviour>& r : receivers) {
    Behaviour* b = r.get();
    Collider* o = otherRef.get();
    if (!b || !o) continue;
    if (phase == kEnter)
      b->OnTriggerEnter(o);
    else if (phase == kStay)
      b->OnTriggerStay(o);
    else
      b->OnTriggerExit(o);
  }
}

void PhysicsWorldImpl::DeliverCollision(int phase, const PairState& p, bool asA) {
  ColliderState* self = asA ? p.a : p.b;
  ColliderState* other = asA ? p.b : p.a;
  Collision col;
  col.collider = other->collider;
  col.rigidbody = other->body ? other->body->rb : nullptr;
  btVector3 selfV = self->body ? self->body->preVelocity : btVector3(0, 0, 0);
  btVector3 otherV = other->body ? other->body->preVelocity : btVector3(0, 0, 0);
  col.relativeVelocity = FromBt(selfV - otherV);
  btVector3 impulse(0, 0, 0);
  for (const Contact& c : p.contacts) {
    ContactPoint cp;
    cp.point = FromBt(asA ? c.onB : c.onA);
    cp.normal = FromBt(asA ? c.normalTowardA : -c.normalTowardA);
    cp.separation = c.distance;
    cp.thisCollider = self->collider;
    cp.otherCollider = other->collider;
    col.contacts.push_back(cp);
    impulse += (asA ? c.normalTowardA : -c.normalTowardA) * c.impulse;
  }
  col.impulse = FromBt(impulse);
  std::vector<Ref<Behaviour>> receivers;
  Receivers(self, receivers);
  Ref<Collider> otherRef = other->ref;
  for (const Ref<Behaviour>& r : receivers) {
    Behaviour* b = r.get();
    if (!b || !otherRef.get()) continue;
    if (phase == kEnter)
      b->OnCollisionEnter(col);
    else if (phase == kStay)
      b->OnCollisionStay(col);
    else
      b->OnCollisionExit(col);
  }
}

void PhysicsWorldImpl::DeliverPair(int phase, const PairState& p) {
  if (p.trigger) {
    DeliverTrigger(phase, p.a, p.b);
    if (Alive(p)) DeliverTrigger(phase, p.b, p.a);
  } else {
    DeliverCollision(phase, p, true);
    if (Alive(p)) DeliverCollision(phase, p, false);
  }
}

void PhysicsWorldImpl::Dispatch(std::map<PairKey, PairState>& previous) {
  std::vector<std::pair<PairKey, int>> events;
  events.reserve(pairs.size());
  for (const auto& [key, p] : pairs) events.emplace_back(key, previous.count(key) ? kStay : kEnter);
  std::vector<std::pair<PairState, bool>> exits;
  for (auto& [key, p] : previous)
    if (!pairs.count(key)) exits.emplace_back(std::move(p), false);
  if (events.empty() && exits.empty()) return;
  dispatching_ = true;
  pendingExits_ = &exits;
  for (const auto& [key, phase] : events) {
    auto it = pairs.find(key);
    if (it == pairs.end() || !Alive(it->second)) continue;  // ended by a callback before its turn
    PairState p = it->second;
    DeliverPair(phase, p);
  }
  for (auto& [p, done] : exits) {
    if (done || !Alive(p)) continue;
    done = true;
    DeliverPair(kExit, p);
  }
  pendingExits_ = nullptr;
  dispatching_ = false;
}

void PhysicsWorldImpl::EmitExits(ColliderState* s) {
  std::vector<PairState> ended;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.a == s || it->second.b == s) {
      ended.push_back(std::move(it->second));
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  if (pendingExits_) {
    for (auto& [p, done] : *pendingExits_) {
      if (done || (p.a != s && p.b != s) || !Alive(p)) continue;
      done = true;
      ended.push_back(p);
    }
  }
  if (unloading_) return;
  std::sort(ended.begin(), ended.end(), [](const PairState& x, const PairState& y) {
    return x.a->order != y.a->order ? x.a->order < y.a->order : x.b->order < y.b->order;
  });
  for (const PairState& p : ended) {
    if (!Alive(p)) continue;
    PairState exit = p;
    exit.contacts.clear();
    DeliverPair(kExit, exit);
  }
}

void PhysicsWorldImpl::EmitExitsForBody(BodyState* b) {
  std::vector<ColliderState*> members = b->solids;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderState* s : members) EmitExits(s);
}

}  // namespace detail
}  // namespace vesk
