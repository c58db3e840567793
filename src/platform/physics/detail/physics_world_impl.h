#pragma once
// Private: the Bullet side of a PhysicsWorld and the records it keeps for
// bodies, colliders, wheels and joints. Only the physics module's .cpp files
// include this header.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/query_trigger_interaction.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/wheel_hit.h"

namespace vesk {
class Rigidbody;
class Joint;
class WheelCollider;
class World;
class GameObject;
class Transform;
}  // namespace vesk

namespace vesk::detail {

struct BodyState;

/// What a Bullet collision object's user index says it belongs to.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct ColliderState {
  Collider* collider = nullptr;
  /// The collider's transform (fixed for the component's life).
  Transform* transform = nullptr;
  Ref<Collider> ref;
  ShapeDesc desc;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::vector<int> meshIndices;
  std::vector<btScalar> meshVertices;
  /// The body it moves with (solid child, attached trigger, or wheel); null when static.
  BodyState* body = nullptr;
  /// Index in the body's compound (solid children only).
  int childIndex = -1;
  /// Own collision object: static colliders and every trigger.
  std::unique_ptr<btCollisionObject> object;
  /// Pose of the shape relative to the body's transform (attached colliders).
  btTransform local = btTransform::getIdentity();
  uint32_t syncedVersion = 0;
  /// The transform's scale the shape was built at.
  btVector3 builtScale{1, 1, 1};
  uint64_t order = 0;
  int layer = 0;
  bool trigger = false;
  bool isWheel = false;
  /// Left out of its dynamic body (a non-convex mesh needs a static or kinematic one).
  bool excluded = false;
  // Listener cache: the trigger and collision callbacks the components of this collider's
  // object (and of its body's object) implement, from their types' callback bits.
  uint32_t hears = 0;
  size_t seenComponents = ~size_t(0);
  size_t seenBodyComponents = ~size_t(0);
  long long listenCheckedStep = -1;
};

struct BodyState {
  Rigidbody* rb = nullptr;
  /// The body's transform (fixed for the component's life).
  Transform* transform = nullptr;
  /// The one collider used as the body's whole shape (no compound), if so.
  ColliderState* single = nullptr;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape emptyShape;
  std::vector<ColliderState*> solids;
  std::vector<ColliderState*> triggers;
  std::vector<WheelCollider*> wheels;
  /// The simulated frame (centre of mass) relative to the transform's pose.
  btTransform com = btTransform::getIdentity();
  /// Principal inertia per kilogram of mass (scaled by the mass when it changes).
  btVector3 unitInertia{1, 1, 1};
  /// Attach colliders without rebuilding after each one (adoption of a subtree).
  bool suspendRebuild = false;
  /// A rebuild waits for the end of the batch of objects being woken (RequestRebuild), and
  /// when it was last asked for: rebuilt bodies re-enter the world in that order.
  bool rebuildPending = false;
  uint64_t rebuildAsked = 0;
  /// The too-many-colliders error has been logged for this body.
  bool tooManyReported = false;
  float ccdRadius = 0.5f;
  uint32_t syncedVersion = 0;
  uint64_t order = 0;
  int depth = 0;
  bool inWorld = false;
  bool wasActive = false;
  bool kinematic = false;
  btVector3 preVelocity{0, 0, 0};
  bool hasMovePosition = false, hasMoveRotation = false;
  btVector3 movePosition{0, 0, 0};
  btQuaternion moveRotation = btQuaternion::getIdentity();
  float dampingDt = -1;
  /// Copy of the Rigidbody's spin limit, rad/s (read every step).
  float maxAngularVelocity = 7;
  /// Some solid collider sits on another transform than the body's (checked each step).
  bool childColliders = false;
  bool wheelMassesDirty = true;
  /// A projectile (Rigidbody::SetProjectile): moved by the world's own sweep each step, never
  /// part of Bullet's world. `single` is its sphere.
  bool swept = false;
  /// The projectile setting was refused for this shape and the error logged.
  bool sweptRefusedReported = false;
  /// Where last step's sweep stopped the projectile against a solid collider: it touches that
  /// collider this step even if the collider has moved off since. Point and normal (toward the
  /// projectile) in the collider's own frame.
  ColliderState* pendingHit = nullptr;
  Ref<Collider> pendingHitRef;
  btVector3 pendingPoint{0, 0, 0}, pendingNormal{0, 0, 0};
};

struct JointState {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  /// Joint frames relative to each body's transform pose, fixed when the joint is first built.
  bool framesKnown = false;
  btTransform frameA, frameB;
  bool dirty = true;
  /// Broke under load: no longer rebuilt; the component goes at the end of the frame.
  bool broken = false;
  /// The missing-body error has been logged.
  bool reported = false;
};

/// Suspension and tyre state of one wheel collider.
struct WheelState {
  BodyState* body = nullptr;
  bool grounded = false;
  WheelHit hit;
  float length = -1;  // suspension extension, metres (−1 until the first step)
  float omega = 0;    // spin, rad/s
  float spinDegrees = 0;
  float sprungMass = 0;
  float lastSteer = 0;
  float lastBrake = 0;
};

/// One contact point of a touching pair, as seen from its collider a.
struct Contact {
  btVector3 onA, onB, normalTowardA;
  float distance;
  float impulse;
};
/// One touching pair of colliders, ordered by creation index (a before b). Its contacts are
/// `contactCount` entries from `firstContact` in the contact list of the same step.
struct PairState {
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  Ref<Collider> refA, refB;
  /// Creation indices of a and b: the pair's key (kept apart so a gone collider is never read).
  uint64_t orderA = 0, orderB = 0;
  uint32_t firstContact = 0, contactCount = 0;
  /// Manifold order within a step, to merge the manifolds of one pair in a fixed order.
  uint32_t sequence = 0;
  bool trigger = false;
  /// Its exit was delivered early (a collider left the world): it no longer counts as touching.
  bool ended = false;
  /// Exit still to deliver in this step's dispatch.
  bool exitPending = false;
};

/// What a query skips: layers outside the mask, triggers unless wanted, one body's parts
/// (a wheel's own car), and everything at or beneath one transform (a character's own
/// capsule and ragdoll limbs).
struct QueryFilter {
  int mask = -1;
  bool triggers = false;
  const BodyState* excludeBody = nullptr;
  const Transform* excludeRoot = nullptr;

  /// Broadphase test: whether the collision object behind `proxy` may be tested at all.
  bool Object(const btBroadphaseProxy* proxy) const;
  /// Whether a hit on collider `s` counts.
  bool Collider(const ColliderState* s) const;
};

/// What a projectile's sphere touches where it stands (a solid collider within reach, with the
/// point on that collider nearest to the sphere, the normal from there toward the sphere's centre
/// and the gap, negative when they overlap), or a trigger it overlaps.
struct SweptTouch {
  ColliderState* collider = nullptr;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
  float distance = 0;
};

/// A hit of a query, resolved to the collider.
struct QueryHit {
  ColliderState* collider = nullptr;
  btVector3 point, normal;
  float fraction = 1;
  int triangle = -1;
};

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(World& world);
  ~PhysicsWorldImpl();

  // ---- bodies ----
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  /// Mass, damping, gravity, constraints, CCD and kinematic state re-read from the component.
  void RefreshBody(BodyState& b);
  /// Shape, centre of mass and inertia rebuilt from the attached colliders.
  void RebuildBody(BodyState& b);
  void TeleportBody(BodyState& b);
  void UpdateBodyLayer(BodyState& b);

  // ---- colliders ----
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  /// Shape or trigger flag changed: rebuilt in place (exits first when it stops touching).
  void RebuildCollider(Collider& c);
  void ColliderLayerChanged(Collider& c);
  /// Re-resolves which body each collider under `root` belongs to.
  void Reattach(GameObject& root);
  void ApplyMaterial(ColliderState& s);
  void WakeTouching(btCollisionObject* o);

  // ---- joints ----
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void MarkJointsDirty(BodyState* b);

  // ---- stepping ----
  void Step(float dt);
  void ComponentDestroyed(Component& c);
  void Clear();
  /// While a scene unloads its colliders leave without exit callbacks (their scripts are going too).
  void SetUnloading(bool unloading) { unloading_ = unloading; }

  // ---- queries ----
  /// The nearest hit on the segment.
  bool RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter, QueryHit& out) const;
  /// Every hit on the segment, nearest first.
  std::vector<QueryHit> RayAll(const btVector3& from, const btVector3& to, const QueryFilter& filter) const;
  bool SphereSweep(const btVector3& from, const btVector3& to, float radius, const QueryFilter& filter,
                   QueryHit& out) const;
  /// One projectile's look at the world for a step: every solid collider within `reach` of the
  /// sphere of `radius` at `from` and every trigger it overlaps go to `touching` (one entry per
  /// collider), and the first solid collider its move to `to` meets (a sweep that stays clear of
  /// what it already touches) to `hit`. Layers by `group` and `mask` on both sides, as the
  /// broadphase pairs bodies; `self`'s ignored pairs are skipped.
  bool ProjectileSweep(const btVector3& from, const btVector3& to, float radius, float reach, int group,
                       int mask, const btCollisionObject& self, std::vector<SweptTouch>* touching,
                       QueryHit& hit) const;
  /// The contact-test probe, a sphere of `radius` at `centre`.
  btCollisionObject& ProjectileProbe(const btVector3& centre, float radius) const;
  /// Whether anything overlaps the shape at `pose`; with `found`, every overlapping collider in
  /// creation order, else it stops at the first.
  bool Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
               std::vector<ColliderState*>* found) const;
  /// The collider a query hit on `obj` stands for (child `index` of a compound; −1 unknown).
  ColliderState* Resolve(const btCollisionObject* obj, int shapePart, int index,
                         const btVector3& hitPoint) const;
  ColliderState* ResolveShape(const btCollisionObject* obj, const btCollisionShape* shape) const;
  void FillHit(const QueryHit& q, float length, RaycastHit& hit) const;

  void SetGravity(const btVector3& g);
  btVector3 gravity() const { return gravity_; }
  void RefreshCollisionFilters();

  // ---- colliders that never touch each other ----
  /// Records (or forgets) a pair and applies it to the collision objects they have now.
  void SetIgnoredPair(Collider& a, Collider& b, bool ignore);
  /// Bodies and static colliders whose transforms moved, put there (as a step starts by doing).
  void SyncTransforms();
  /// Applies the recorded pairs that involve `added`, a collision object just (re)built: a body
  /// rebuilt when its object is reactivated would otherwise collide with what it ignored.
  void ApplyIgnoredPairs(const btCollisionObject* added);

  // ---- events ----
  /// Emits the exits of every pair that involves `s` (it is leaving the world).
  void EmitExits(ColliderState* s);
  void EmitExitsForBody(BodyState* b);

  World& world() const { return world_; }
  btDiscreteDynamicsWorld& dynamics() const { return *dynamics_; }
  float lastDt() const { return lastDt_; }

  /// Rebuilds `b` now, or, while the world wakes a batch of objects, once at its end.
  void RequestRebuild(BodyState& b);
  /// Does the rebuilds that waited for the end of a batch, in the order they were last asked for.
  void FlushRebuilds();

  std::vector<BodyState*> bodies;
  std::vector<BodyState*> pendingRebuilds;
  uint64_t rebuildRequests = 0;
  /// Shapes looked at by body rebuilds since the world began (tests: loading a body of many
  /// colliders looks at each a bounded number of times).
  long long shapesVisited = 0;
  std::vector<ColliderState*> colliders;  // every collider in the world (creation order not guaranteed)
  std::vector<JointState*> joints;
  long long steps = 0;
  /// Touching after the last step, sorted by (orderA, orderB), and their contacts.
  std::vector<PairState> pairs;
  std::vector<Contact> contacts;
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> ignoredPairs;

 private:
  void AttachCollider(ColliderState& s);
  void DetachCollider(ColliderState& s, bool emitExits);
  void AddOwnObject(ColliderState& s);
  void RemoveOwnObject(ColliderState& s);
  bool BuildShape(ColliderState& s);
  btTransform ColliderWorldPose(const ColliderState& s) const;
  btTransform BodyVisualPose(const BodyState& b) const;
  void BuildJoint(JointState& j);
  void DestroyConstraint(JointState& j);
  void SortBodies();
  bool ChildrenMoved(BodyState& b);
  void PreStep(float dt);
  /// Static colliders and triggers whose transforms moved, put there.
  void SyncStaticColliders();
  void PostStep();
  void StepWheels(BodyState& b, float dt);
  /// Moves the projectiles by their own sweeps, before Bullet steps the rest.
  void StepProjectiles(float dt);
  void StepProjectile(BodyState& b, float dt);
  void AddSweptPair(ColliderState* self, const SweptTouch& t, float impulse);
  void ComputeSprungMasses(BodyState& b);
  void CollectPairs();
  void Dispatch();
  void DeliverTrigger(int phase, ColliderState* self, ColliderState* other);
  void DeliverCollision(int phase, const PairState& p, bool asA, const Contact* points, uint32_t count);
  void DeliverPair(int phase, const PairState& p, const Contact* points, uint32_t count);
  bool Alive(const PairState& p) const;
  uint32_t Hears(ColliderState& s);
  int GroupOf(int layer) const { return int(1u << layer); }
  int MaskOf(int layer) const;

  BodyState* NewBodyState();
  void RetireBodyState(BodyState* b);
  ColliderState* NewColliderState();
  void RetireColliderState(ColliderState* s);

  World& world_;
  // Records that left the world, ready for the next body or collider.
  std::vector<BodyState*> spareBodies_;
  std::vector<ColliderState*> spareColliders_;
  // Lists reused call after call instead of made anew (no call below them uses the same one).
  std::vector<Component*> scratchComponents_;
  std::vector<ColliderState*> scratchMembers_;
  std::vector<ColliderState*> scratchUsed_;
  std::vector<float> scratchVolumes_;
  std::deque<std::vector<PairState>> endedLists_;
  size_t endedDepth_ = 0;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  btVector3 gravity_{0, -9.81f, 0};
  float lastDt_ = 0.02f;
  bool bodiesUnsorted_ = false;
  bool dispatching_ = false;
  bool unloading_ = false;
  // The previous step's pairs while a step's events are worked out and delivered (their
  // pending exits included: a collider that leaves mid-delivery takes its own at once), and
  // this step's manifolds before they are sorted and merged. Reused step after step.
  std::vector<PairState> previousPairs_;
  std::vector<Contact> previousContacts_;
  std::vector<PairState> manifoldPairs_;
  std::vector<Contact> manifoldContacts_;
  /// The touching pairs of this step's projectiles (found before Bullet steps), and their contacts.
  std::vector<PairState> sweptPairs_;
  std::vector<Contact> sweptContacts_;
  std::vector<SweptTouch> sweptTouches_;
  /// The sphere a projectile's contact test hands Bullet for shapes answered by Bullet's own tests,
  /// reused from projectile to projectile.
  mutable btSphereShape probeSphere_{1};
  mutable btCollisionObject probe_;
  /// Collisions handed to callbacks, one per nesting level (a callback may end other pairs).
  std::vector<std::unique_ptr<Collision>> collisions_;
  int collisionDepth_ = 0;
};

/// The implementation behind the current world's PhysicsWorld (null when there is none).
PhysicsWorldImpl* CurrentImpl();
/// The implementation of the world a component's scene runs in (null for templates and unloaded scenes).
PhysicsWorldImpl* ImplFor(const Component& c);
/// "Type 'Object'" for messages.
std::string Describe(const Component& c);

/// World pose of a collider's shape as Bullet holds it (its own object, a compound child or the
/// whole body); false for a collider that is in no Bullet object.
bool ShapePose(const ColliderState& s, btTransform& out);

}  // namespace vesk::detail
