#include "platform/physics/physics_world.h"

#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine_context.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/detail/physics_memory.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/detail/run_settings.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace vesk {

namespace detail {
RunSettings& CurrentRunSettings() {
  return EngineContext::Current().Get<RunSettings>();
}
}  // namespace detail

namespace {

btVector3& DefaultGravity() {
  return detail::CurrentRunSettings().gravity;
}

const bool registered = [] {
  SubsystemRegistry::Register(100, [] { return std::make_unique<PhysicsWorld>(); });
  return true;
}();

// Cache of the last world asked for, so queries do not search the subsystem list each time.
struct CurrentCache {
  const World* world = nullptr;
  PhysicsWorld* physics = nullptr;
};
CurrentCache& Cache() {
  static CurrentCache c;
  return c;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {}

PhysicsWorld::~PhysicsWorld() {
  if (Cache().physics == this) Cache() = {};
  if (impl_) impl_->Clear();
}

PhysicsWorld* PhysicsWorld::Current() {
  World* w = World::Current();
  if (!w) return nullptr;
  CurrentCache& c = Cache();
  if (c.world != w) {
    c.world = w;
    c.physics = w->GetSubsystem<PhysicsWorld>();
  }
  if (c.physics && !c.physics->impl_) c.physics->impl_ = std::make_unique<detail::PhysicsWorldImpl>(*w);
  return c.physics;
}

void PhysicsWorld::PhysicsStep(float dt) {
  if (!impl_) impl_ = std::make_unique<detail::PhysicsWorldImpl>(world());
  impl_->Step(dt);
}

void PhysicsWorld::AwakeningEnded() {
  if (impl_) impl_->FlushRebuilds();
}

void PhysicsWorld::ComponentDestroyed(Component& c) {
  if (impl_) impl_->ComponentDestroyed(c);
}

void PhysicsWorld::SceneUnloading(Scene&) {
  // Components leave one by one as the scene is destroyed; nothing is kept across scenes
  // but the gravity, and nobody is told about contacts ending on the way out.
  if (impl_) impl_->SetUnloading(true);
}

Vector3 PhysicsWorld::defaultGravity() {
  return detail::FromBt(DefaultGravity());
}

void PhysicsWorld::SetDefaultGravity(Vector3 g) {
  DefaultGravity() = detail::ToBt(g);
}

Vector3 PhysicsWorld::gravity() const {
  return impl_ ? detail::FromBt(impl_->gravity()) : detail::FromBt(DefaultGravity());
}

void PhysicsWorld::SetGravity(Vector3 g) {
  if (!g.IsFinite()) {
    Log::Error("Physics.gravity: non-finite value refused");
    return;
  }
  DefaultGravity() = detail::ToBt(g);
  if (impl_) impl_->SetGravity(detail::ToBt(g));
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  if (!impl_) return s;
  s.bodies = static_cast<int>(impl_->bodies.size());
  s.colliders = static_cast<int>(impl_->colliders.size());
  for (auto* b : impl_->bodies) s.wheels += static_cast<int>(b->wheels.size());
  s.joints = static_cast<int>(impl_->joints.size());
  s.touchingPairs = static_cast<int>(std::count_if(impl_->pairs.begin(), impl_->pairs.end(),
                                                   [](const detail::PairState& p) { return !p.ended; }));
  s.steps = impl_->steps;
  s.broadphasePairs = impl_->dynamics().getPairCache()->getNumOverlappingPairs();
  s.shapesVisited = impl_->shapesVisited;
  return s;
}

namespace detail {

PhysicsWorldImpl* CurrentImpl() {
  PhysicsWorld* p = PhysicsWorld::Current();
  return p ? &p->impl() : nullptr;
}

PhysicsWorldImpl* ImplFor(const Component& c) {
  GameObject* go = c.gameObject();
  if (!go || go->isTemplate()) return nullptr;
  Scene* scene = go->scene();
  if (!scene || !scene->isLive() || !scene->world()) return nullptr;
  World* w = scene->world();
  if (w == World::Current()) return CurrentImpl();
  PhysicsWorld* p = w->GetSubsystem<PhysicsWorld>();
  if (!p) return nullptr;
  if (Cache().world == w) Cache() = {};
  return &p->impl();
}

std::string Describe(const Component& c) {
  const std::string object = c.gameObject() ? c.gameObject()->name() : std::string("?");
  return c.GetType().name + " on '" + object + "'";
}

// Pairs pass the broadphase when each side's layer is in the other's collision row, never
// between the parts (body and attached triggers) of one rigid body, and never between two static
// colliders: neither can move, no trigger or collision is reported between them, and a level's
// heaps of overlapping walls and crates would otherwise fill the pair cache with every pair.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // A static collider has no body (null): two of them share that owner as parts of one body do.
    return OwnerOf(o0) != OwnerOf(o1);
  }
  /// The body an object moves with; null for a static collider.
  static const void* OwnerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return o->getUserPointer();
    auto* s = static_cast<const ColliderState*>(o->getUserPointer());
    return s ? static_cast<const void*>(s->body) : nullptr;
  }
};

bool IsTriggerObject(const btCollisionObject* o) {
  if (o->getUserIndex() != kColliderObject) return false;
  auto* s = static_cast<const ColliderState*>(o->getUserPointer());
  return s && s->trigger;
}

// Two sides that no force moves (static or kinematic) and no trigger among them: nothing
// answers their contacts (the solver and the callbacks both pass them by), so once their
// contact record exists it is not worked out again, only emptied, so that a body that turns
// dynamic later (a ragdoll limb let go) starts from no stale points. A character's kinematic
// limbs touch each other and the ground in a dozen such pairs every step. The record keeps
// its place, so the other pairs are solved in the same order as ever.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (pair.m_algorithm && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() &&
      !IsTriggerObject(o0) && !IsTriggerObject(o1)) {
    static btManifoldArray manifolds;  // reused: its room is kept from step to step
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet keeps the contacts it predicts for fast bodies (bullets, thrown crates) until the start
// of the next step. An object that leaves the world between steps is taken out of them here, so
// that no contact record points at it once it is freed: the record is emptied and handed a
// stand-in, and Bullet still releases it at the next step in its usual order.
namespace {
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void removeRigidBody(btRigidBody* body) override {
    ForgetPredicted(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    ForgetPredicted(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
  }

 private:
  void ForgetPredicted(const btCollisionObject* object) {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
      btPersistentManifold* m = m_predictiveManifolds[i];
      if (m->getBody0() != object && m->getBody1() != object) continue;
      m->clearManifold();
      m->setBodies(m->getBody0() == object ? &gone_ : m->getBody0(),
                   m->getBody1() == object ? &gone_ : m->getBody1());
    }
  }

  btCollisionObject gone_;
};
}  // namespace

namespace {
// Bullet's contact records and pair algorithms come from pools it lays out whole when the world is
// made, every entry written: sized for a busy scene (some 150 of each at once in steady fire on
// the range) that is a quarter of a megabyte touched before the first frame, most of it by
// scenes that never need it. These pools grow instead: when all are full, one twice the size of
// the last is added, so a quiet scene touches little and a busy one stops asking for memory
// once its most contacts at once have been made. Each record goes back to the pool it came from.
constexpr int kFirstPoolSize = 16;

class GrowingPool {
 public:
  explicit GrowingPool(btPoolAllocator* first) : first_(first) {}

  /// A pool with a free entry, added when every pool is full.
  btPoolAllocator* WithRoom() {
    if (first_->getFreeCount() > 0) return first_;
    for (const auto& p : more_)
      if (p->getFreeCount() > 0) return p.get();
    const int last = more_.empty() ? first_->getMaxCount() : more_.back()->getMaxCount();
    more_.push_back(std::make_unique<btPoolAllocator>(first_->getElementSize(), last * 2));
    return more_.back().get();
  }

  /// The pool `p` came from (the first one when none: it came from the heap, where it goes back).
  btPoolAllocator* Holding(void* p) {
    for (const auto& pool : more_)
      if (pool->validPtr(p)) return pool.get();
    return first_;
  }

 private:
  btPoolAllocator* first_;  // the collision configuration's own
  std::vector<std::unique_ptr<btPoolAllocator>> more_;
};

// Bullet's dispatcher takes every record from its current pool, and gives one back to its
// current pool when that pool holds it: each call is pointed at the right one first.
class Dispatcher : public btCollisionDispatcher {
 public:
  explicit Dispatcher(btCollisionConfiguration* config)
      : btCollisionDispatcher(config),
        manifolds_(m_persistentManifoldPoolAllocator),
        algorithms_(m_collisionAlgorithmPoolAllocator) {}

  btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
    m_persistentManifoldPoolAllocator = manifolds_.WithRoom();
    return btCollisionDispatcher::getNewManifold(a, b);
  }
  void releaseManifold(btPersistentManifold* manifold) override {
    m_persistentManifoldPoolAllocator = manifolds_.Holding(manifold);
    btCollisionDispatcher::releaseManifold(manifold);
  }
  void* allocateCollisionAlgorithm(int size) override {
    m_collisionAlgorithmPoolAllocator = algorithms_.WithRoom();
    return btCollisionDispatcher::allocateCollisionAlgorithm(size);
  }
  void freeCollisionAlgorithm(void* ptr) override {
    m_collisionAlgorithmPoolAllocator = algorithms_.Holding(ptr);
    btCollisionDispatcher::freeCollisionAlgorithm(ptr);
  }

 private:
  GrowingPool manifolds_;
  GrowingPool algorithms_;
};

// Physics worlds alive now: Bullet's spare memory is given back when the last one goes.
int& LiveImpls() {
  static int live = 0;
  return live;
}
}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(World& world) : world_(world) {
  UsePhysicsMemory();
  ++LiveImpls();
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kFirstPoolSize;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kFirstPoolSize;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<Dispatcher>(config_.get());
  dispatcher_->setNearCallback(NearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ =
      std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  // Transforms are read straight from the bodies after each step, never interpolated.
  dynamics_->setLatencyMotionStateInterpolation(false);
  filter_ = std::make_unique<LayerFilter>();
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  gravity_ = DefaultGravity();
  dynamics_->setGravity(gravity_);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  Clear();
  for (BodyState* b : spareBodies_) delete b;
  for (ColliderState* s : spareColliders_) delete s;
  spareBodies_.clear();
  spareColliders_.clear();
  // Bullet's own objects (the broadphase, the solver) go before its memory is given back.
  dynamics_.reset();
  filter_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  if (--LiveImpls() == 0) ReleaseSparePhysicsMemory();
}

// Drops every record (the world is going away); components see their handles go null.
void PhysicsWorldImpl::Clear() {
  for (JointState* j : joints) {
    DestroyConstraint(*j);
    if (j->joint) j->joint->state_ = nullptr;
    delete j;
  }
  joints.clear();
  for (ColliderState* s : colliders) {
    RemoveOwnObject(*s);
    if (s->collider) s->collider->state_ = nullptr;
    if (auto* w = dynamic_cast<WheelCollider*>(s->collider)) w->wheelState().body = nullptr;
    delete s;
  }
  colliders.clear();
  for (BodyState* b : bodies) {
    if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
    if (b->rb) b->rb->body_ = nullptr;
    delete b;
  }
  bodies.clear();
  pendingRebuilds.clear();
  pairs.clear();
  contacts.clear();
  previousPairs_.clear();
  previousContacts_.clear();
}

void PhysicsWorldImpl::SetGravity(const btVector3& g) {
  gravity_ = g;
  dynamics_->setGravity(g);
  // Bodies that opted out of gravity keep zero (Bullet's setGravity reaches every body).
  for (BodyState* b : bodies) {
    if (b->rb && !b->rb->useGravity()) b->body->setGravity(btVector3(0, 0, 0));
    // Projectiles are outside Bullet's world, which passes the new gravity on to its own bodies only.
    if (b->swept && b->rb && b->rb->useGravity()) b->body->setGravity(g);
    b->body->activate();
  }
}

int PhysicsWorldImpl::MaskOf(int layer) const {
  return static_cast<int>(ProjectSettings::Get().collisionMatrix[static_cast<size_t>(layer & 31)]);
}

void PhysicsWorldImpl::RefreshCollisionFilters() {
  for (BodyState* b : bodies) UpdateBodyLayer(*b);
  for (ColliderState* s : colliders)
    if (s->object) ColliderLayerChanged(*s->collider);
}

void PhysicsWorldImpl::SortBodies() {
  // Parents are written before their children so a child's world pose lands on its
  // parent's new pose; ties break on creation order for determinism.
  for (BodyState* b : bodies) {
    int depth = 0;
    for (Transform* t = b->transform->parent(); t; t = t->parent()) ++depth;
    b->depth = depth;
  }
  // Each body's order (its creation index) is its own: a plain sort, which needs no room of its own.
  std::sort(bodies.begin(), bodies.end(), [](const BodyState* x, const BodyState* y) {
    return x->depth != y->depth ? x->depth < y->depth : x->order < y->order;
  });
  bodiesUnsorted_ = false;
}

void PhysicsWorldImpl::ComponentDestroyed(Component& c) {
  // Every component of an object going away passes here, most of them no physics at all: told
  // apart by their registered types, which answer at once.
  const TypeInfo& type = c.GetType();
  if (type.IsA(Collider::StaticType())) {
    auto& col = static_cast<Collider&>(c);
    if (col.state_) RemoveCollider(col);
  } else if (type.IsA(Rigidbody::StaticType())) {
    auto& rb = static_cast<Rigidbody&>(c);
    if (rb.body_) RemoveBody(rb);
  } else if (type.IsA(Joint::StaticType())) {
    auto& j = static_cast<Joint&>(c);
    if (j.state_) RemoveJoint(j);
  }
}

// ---- the step ----

void PhysicsWorldImpl::Step(float dt) {
  unloading_ = false;
  if (!(dt > 0) || !std::isfinite(dt)) return;
  lastDt_ = dt;
  if (bodiesUnsorted_) SortBodies();
  PreStep(dt);
  for (BodyState* b : bodies)
    if (!b->wheels.empty() && b->inWorld) StepWheels(*b, dt);
  for (JointState* j : joints)
    if (j->dirty && !j->broken) BuildJoint(*j);
  StepProjectiles(dt);
  dynamics_->stepSimulation(dt, 1, dt);
  ++steps;
  PostStep();
  previousPairs_.swap(pairs);
  previousContacts_.swap(contacts);
  CollectPairs();
  Dispatch();
}

void PhysicsWorldImpl::PreStep(float dt) {
  for (BodyState* b : bodies) {
    if (!b->inWorld) continue;
    btRigidBody* body = b->body.get();
    Transform* t = b->transform;
    bool moved = t->poseVersion() != b->syncedVersion;
    // Children that moved relative to the body (animation, code) update their place in it.
    if (b->childColliders && ChildrenMoved(*b)) {
      RebuildBody(*b);
    } else if (moved) {
      TeleportBody(*b);
    }
    if (b->hasMovePosition || b->hasMoveRotation) {
      btTransform visual = BodyVisualPose(*b);
      if (b->hasMovePosition) visual.setOrigin(b->movePosition);
      if (b->hasMoveRotation) visual.setRotation(b->moveRotation);
      btTransform target = visual * b->com;
      // A kinematic body sweeps to the target during the step (pushing what is in the way);
      // a dynamic one is placed there.
      b->motion->setWorldTransform(target);
      if (!b->kinematic) {
        body->setWorldTransform(target);
        body->setInterpolationWorldTransform(target);
      }
      t->SetPositionAndRotation(FromBt(visual.getOrigin()), FromBt(visual.getRotation()));
      b->syncedVersion = t->poseVersion();
      b->hasMovePosition = b->hasMoveRotation = false;
      body->activate(true);
    }
    if (b->dampingDt != dt) {
      b->dampingDt = dt;
      RefreshBody(*b);
    }
    b->wasActive = body->isActive();
    b->preVelocity = body->getLinearVelocity();
  }
  SyncStaticColliders();
}

void PhysicsWorldImpl::SyncStaticColliders() {
  // Static colliders and triggers follow their transforms when code moves them.
  for (ColliderState* s : colliders) {
    if (!s->object) continue;
    Transform* ct = s->transform;
    if (ct->poseVersion() == s->syncedVersion) continue;
    s->object->setWorldTransform(ColliderWorldPose(*s));
    s->object->setInterpolationWorldTransform(s->object->getWorldTransform());
    dynamics_->updateSingleAabb(s->object.get());
    s->syncedVersion = ct->poseVersion();
  }
}

void PhysicsWorldImpl::SyncTransforms() {
  // A collider whose transform was scaled is built again at its new size.
  std::vector<Collider*> rescaled;
  for (ColliderState* s : colliders) {
    if (!s->collider || s->isWheel || s->transform->poseVersion() == s->syncedVersion) continue;
    const Vector3 scale = s->transform->lossyScale();
    const btVector3 now(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    if ((now - s->builtScale).length2() > 1e-12f) rescaled.push_back(s->collider);
  }
  for (Collider* c : rescaled) RebuildCollider(*c);
  for (BodyState* b : bodies) {
    if (!b->inWorld) continue;
    if (b->childColliders && ChildrenMoved(*b))
      RebuildBody(*b);
    else if (b->transform->poseVersion() != b->syncedVersion)
      TeleportBody(*b);
  }
  SyncStaticColliders();
}

void PhysicsWorldImpl::PostStep() {
  for (BodyState* b : bodies) {
    if (!b->inWorld) continue;
    if (!b->kinematic) {
      btRigidBody* body = b->body.get();
      if (b->wasActive || body->isActive()) {
        float maxW = b->maxAngularVelocity;
        btVector3 w = body->getAngularVelocity();
        if (w.length2() > maxW * maxW) body->setAngularVelocity(w * (maxW / w.length()));
        btTransform visual = body->getWorldTransform() * b->com.inverse();
        Transform* t = b->transform;
        t->SetPositionAndRotation(FromBt(visual.getOrigin()), FromBt(visual.getRotation()));
        b->syncedVersion = t->poseVersion();
        if (b->childColliders)
          for (ColliderState* s : b->solids) s->syncedVersion = s->transform->poseVersion();
      }
    }
    // Triggers riding on the body take its new pose before the next step's overlap tests.
    for (ColliderState* s : b->triggers) {
      if (!s->object) continue;
      Transform* ct = s->transform;
      if (ct->poseVersion() == s->syncedVersion) continue;
      s->object->setWorldTransform(ColliderWorldPose(*s));
      s->object->setInterpolationWorldTransform(s->object->getWorldTransform());
      dynamics_->updateSingleAabb(s->object.get());
      s->syncedVersion = ct->poseVersion();
    }
  }
  for (JointState* j : joints) {
    if (j->constraint && !j->constraint->isEnabled() && j->joint) {
      Log::Info("Joint broke: " + Describe(*j->joint));
      DestroyConstraint(*j);
      j->broken = true;
      Destroy(j->joint);
    }
  }
}

}  // namespace detail
}  // namespace vesk
