// Trigger and collision callbacks: touching pairs are read from Bullet's
// contact manifolds after each step, compared with the previous step's, and
// delivered in the order of the colliders' creation indices. Only pairs that
// a component hears (its type implements the callback) are tracked, in flat
// lists reused from step to step: a steady step allocates nothing.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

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

bool KeyLess(const PairState& x, uint64_t a, uint64_t b) {
  return x.orderA != a ? x.orderA < a : x.orderB < b;
}

// The pair (a, b) among `pairs` (sorted) that still counts as touching; null when none.
PairState* FindPair(std::vector<PairState>& pairs, uint64_t a, uint64_t b) {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair(a, b),
                             [](const PairState& x, const std::pair<uint64_t, uint64_t>& k) {
                               return KeyLess(x, k.first, k.second);
                             });
  if (it == pairs.end() || it->orderA != a || it->orderB != b || it->ended) return nullptr;
  return &*it;
}

uint32_t PhaseBit(int phase, bool trigger) {
  if (trigger) return phase == kEnter ? kCbTriggerEnter : phase == kStay ? kCbTriggerStay : kCbTriggerExit;
  return phase == kEnter ? kCbCollisionEnter : phase == kStay ? kCbCollisionStay : kCbCollisionExit;
}

// The behaviours on a collider's object (and its body's object) that implement one callback,
// taken before any is called: a handler may add or remove components.
class Receivers {
 public:
  Receivers(const ColliderState* s, uint32_t bit) {
    GameObject* own = s->collider->gameObject();
    Add(own, bit);
    if (s->body && s->body->rb->gameObject() != own) Add(s->body->rb->gameObject(), bit);
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Behaviour* operator[](size_t i) const { return (i < kInline ? inline_[i] : overflow_[i - kInline]).get(); }

 private:
  void Add(GameObject* go, uint32_t bit) {
    if (!go || !go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
      if (!(c->GetType().callbacks & bit)) continue;  // only behaviours carry callback bits
      auto* b = static_cast<Behaviour*>(c.get());
      if (b->IsDestroyPending()) continue;
      if (count_ < kInline)
        inline_[count_] = b;
      else
        overflow_.emplace_back(b);
      ++count_;
    }
  }
  static constexpr size_t kInline = 16;
  std::array<Ref<Behaviour>, kInline> inline_;
  std::vector<Ref<Behaviour>> overflow_;
  size_t count_ = 0;
};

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

uint32_t PhysicsWorldImpl::Hears(ColliderState& s) {
  // Checked once per step: a ground under a thousand boxes is in a thousand manifolds.
  if (s.listenCheckedStep == steps) return s.hears;
  s.listenCheckedStep = steps;
  GameObject* own = s.collider->gameObject();
  GameObject* bodyObject = s.body ? s.body->rb->gameObject() : nullptr;
  if (bodyObject == own) bodyObject = nullptr;
  size_t n = own->components().size();
  size_t nb = bodyObject ? bodyObject->components().size() : 0;
  if (n == s.seenComponents && nb == s.seenBodyComponents) return s.hears;
  s.seenComponents = n;
  s.seenBodyComponents = nb;
  auto bits = [](GameObject* go) {
    uint32_t b = 0;
    if (go)
      for (const auto& c : go->components()) b |= c->GetType().callbacks;
    return b;
  };
  s.hears = (bits(own) | bits(bodyObject)) & (kCbTriggerEvents | kCbCollisionEvents);
  return s.hears;
}

void PhysicsWorldImpl::CollectPairs() {
  manifoldPairs_.clear();
  manifoldContacts_.clear();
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
    if (!((Hears(*c0) | Hears(*c1)) & (trigger ? kCbTriggerEvents : kCbCollisionEvents))) continue;
    bool swap = c1->order < c0->order;
    ColliderState* a = swap ? c1 : c0;
    ColliderState* b = swap ? c0 : c1;
    float threshold = (!trigger && FindPair(previousPairs_, a->order, b->order)) ? kContactHysteresis : 0.0f;
    float minDistance = 1e30f;
    for (int k = 0; k < points; ++k) minDistance = std::min(minDistance, m->getContactPoint(k).getDistance());
    if (minDistance > threshold) continue;
    PairState p;
    p.a = a;
    p.b = b;
    p.refA = a->ref;
    p.refB = b->ref;
    p.orderA = a->order;
    p.orderB = b->order;
    p.trigger = trigger;
    p.sequence = static_cast<uint32_t>(manifoldPairs_.size());
    p.firstContact = static_cast<uint32_t>(manifoldContacts_.size());
    if (!trigger) {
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
        manifoldContacts_.push_back(c);
      }
    }
    p.contactCount = static_cast<uint32_t>(manifoldContacts_.size()) - p.firstContact;
    manifoldPairs_.push_back(p);
  }
  // The projectiles' contacts and triggers, found by their own sweeps before the step.
  for (const PairState& swept : sweptPairs_) {
    if (!((Hears(*swept.a) | Hears(*swept.b)) & (swept.trigger ? kCbTriggerEvents : kCbCollisionEvents)))
      continue;
    PairState p = swept;
    p.sequence = static_cast<uint32_t>(manifoldPairs_.size());
    p.firstContact = static_cast<uint32_t>(manifoldContacts_.size());
    const Contact* from = sweptContacts_.data() + swept.firstContact;
    manifoldContacts_.insert(manifoldContacts_.end(), from, from + swept.contactCount);
    manifoldPairs_.push_back(p);
  }
  // Sorted by key; the manifolds of one pair (compound children, mesh parts) merge in manifold order.
  std::sort(manifoldPairs_.begin(), manifoldPairs_.end(), [](const PairState& x, const PairState& y) {
    if (x.orderA != y.orderA) return x.orderA < y.orderA;
    if (x.orderB != y.orderB) return x.orderB < y.orderB;
    return x.sequence < y.sequence;
  });
  pairs.clear();
  contacts.clear();
  for (const PairState& m : manifoldPairs_) {
    bool same = !pairs.empty() && pairs.back().orderA == m.orderA && pairs.back().orderB == m.orderB;
    if (!same) {
      pairs.push_back(m);
      pairs.back().firstContact = static_cast<uint32_t>(contacts.size());
      pairs.back().contactCount = 0;
    }
    const Contact* from = manifoldContacts_.data() + m.firstContact;
    contacts.insert(contacts.end(), from, from + m.contactCount);
    pairs.back().contactCount += m.contactCount;
  }
}

bool PhysicsWorldImpl::Alive(const PairState& p) const {
  Collider* a = p.refA.get();
  Collider* b = p.refB.get();
  return a && b && a->colliderState() == p.a && b->colliderState() == p.b;
}

void PhysicsWorldImpl::DeliverTrigger(int phase, ColliderState* self, ColliderState* other) {
  Receivers receivers(self, PhaseBit(phase, true));
  if (receivers.empty()) return;
  Ref<Collider> otherRef = other->ref;
  for (size_t i = 0; i < receivers.size(); ++i) {
    Behaviour* b = receivers[i];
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

void PhysicsWorldImpl::DeliverCollision(int phase, const PairState& p, bool asA, const Contact* points,
                                        uint32_t count) {
  ColliderState* self = asA ? p.a : p.b;
  ColliderState* other = asA ? p.b : p.a;
  Receivers receivers(self, PhaseBit(phase, false));
  if (receivers.empty()) return;
  // A handler may end other pairs, whose exits are delivered inside it: one record per depth.
  if (static_cast<size_t>(collisionDepth_) == collisions_.size())
    collisions_.push_back(std::make_unique<Collision>());
  Collision& col = *collisions_[static_cast<size_t>(collisionDepth_)];
  col.collider = other->collider;
  col.rigidbody = other->body ? other->body->rb : nullptr;
  btVector3 selfV = self->body ? self->body->preVelocity : btVector3(0, 0, 0);
  btVector3 otherV = other->body ? other->body->preVelocity : btVector3(0, 0, 0);
  col.relativeVelocity = FromBt(selfV - otherV);
  col.contacts.clear();
  btVector3 impulse(0, 0, 0);
  for (uint32_t k = 0; k < count; ++k) {
    const Contact& c = points[k];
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
  Ref<Collider> otherRef = other->ref;
  ++collisionDepth_;
  for (size_t i = 0; i < receivers.size(); ++i) {
    Behaviour* b = receivers[i];
    if (!b || !otherRef.get()) continue;
    if (phase == kEnter)
      b->OnCollisionEnter(col);
    else if (phase == kStay)
      b->OnCollisionStay(col);
    else
      b->OnCollisionExit(col);
  }
  --collisionDepth_;
}

void PhysicsWorldImpl::DeliverPair(int phase, const PairState& p, const Contact* points, uint32_t count) {
  if (p.trigger) {
    DeliverTrigger(phase, p.a, p.b);
    if (Alive(p)) DeliverTrigger(phase, p.b, p.a);
  } else {
    DeliverCollision(phase, p, true, points, count);
    if (Alive(p)) DeliverCollision(phase, p, false, points, count);
  }
}

void PhysicsWorldImpl::Dispatch() {
  bool any = !pairs.empty();
  for (PairState& p : previousPairs_) {
    p.exitPending = !p.ended && !FindPair(pairs, p.orderA, p.orderB);
    any = any || p.exitPending;
  }
  if (!any) return;
  dispatching_ = true;
  // By index: the list stays put while callbacks run (a pair they end is only flagged).
  for (size_t i = 0; i < pairs.size(); ++i) {
    const PairState& p = pairs[i];
    if (p.ended || !Alive(p)) continue;  // ended by a callback before its turn
    int phase = FindPair(previousPairs_, p.orderA, p.orderB) ? kStay : kEnter;
    DeliverPair(phase, p, contacts.data() + p.firstContact, p.contactCount);
  }
  for (size_t i = 0; i < previousPairs_.size(); ++i) {
    PairState& p = previousPairs_[i];
    if (!p.exitPending || !Alive(p)) continue;
    p.exitPending = false;
    DeliverPair(kExit, p, nullptr, 0);  // an exit carries no contacts
  }
  dispatching_ = false;
}

void PhysicsWorldImpl::EmitExits(ColliderState* s) {
  // Copies: exit handlers may end further pairs, or leave the lists empty. One list per depth of
  // exits started from exit handlers, each keeping its room.
  if (endedDepth_ == endedLists_.size()) endedLists_.emplace_back();
  std::vector<PairState>& ended = endedLists_[endedDepth_];
  ended.clear();
  struct Depth {
    size_t& depth;
    explicit Depth(size_t& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  } nested(endedDepth_);
  for (PairState& p : pairs) {
    if (p.ended || (p.a != s && p.b != s)) continue;
    p.ended = true;
    ended.push_back(p);
  }
  if (dispatching_) {
    for (PairState& p : previousPairs_) {
      if (!p.exitPending || (p.a != s && p.b != s) || !Alive(p)) continue;
      p.exitPending = false;
      ended.push_back(p);
    }
  }
  if (unloading_ || ended.empty()) return;
  std::sort(ended.begin(), ended.end(),
            [](const PairState& x, const PairState& y) { return KeyLess(x, y.orderA, y.orderB); });
  for (const PairState& p : ended)
    if (Alive(p)) DeliverPair(kExit, p, nullptr, 0);
}

void PhysicsWorldImpl::EmitExitsForBody(BodyState* b) {
  std::vector<ColliderState*> members = b->solids;
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderState* s : members) EmitExits(s);
}

}  // namespace detail
}  // namespace vesk
