// Bodies and colliders entering, changing and leaving the Bullet world.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/limits.h"
#include "platform/core/log.h"
#include "platform/core/renderer.h"
#include "platform/core/world.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace vesk::detail {

namespace {

// Keeps the Bullet world in step with the engine's bodies and colliders. A collider is described,
// given a Bullet shape, then attached: a solid under a body joins that body's shape, a trigger or
// a collider without a body gets a collision object of its own, and a wheel is just listed on its
// body. Changes in the set of solids ask for a rebuild, which recomputes centre of mass, inertia
// and shape and puts the body back into the world. Bodies and colliders find each other through
// their state records, so a record must be detached before it is retired for reuse.
constexpr float kMinExtent = 0.001f;

// Sizes use the absolute scale, because a mirrored object has a negative scale and a Bullet shape
// needs positive extents.
btVector3 AbsScale(const Transform* t) {
  Vector3 s = t->lossyScale();
  return btVector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

// The result is a weight for sharing out mass and placing the centre of mass, not an exact volume:
// capsules and meshes count as their bounding box. The floor of 1e-9 keeps flat shapes from adding
// up to zero, which RebuildBody divides by.
float ShapeVolume(const ColliderState& s, const btVector3& scale) {
  const ShapeDesc& sd = s.desc;
  switch (sd.kind) {
    case ShapeDesc::Kind::Box:
      return std::max(1e-9f, sd.size.x * scale.x() * sd.size.y * scale.y() * sd.size.z * scale.z());
    case ShapeDesc::Kind::Sphere: {
      // A sphere cannot be stretched, so the largest axis scale sets its radius, as in BuildShape:
      // radius 0.5 under scale (1, 3, 2) gives 1.5.
      float r = sd.radius * scale[scale.maxAxis()];
      return std::max(1e-9f, 4.18879f * r * r * r);
    }
    case ShapeDesc::Kind::Capsule:
    case ShapeDesc::Kind::Mesh:
    case ShapeDesc::Kind::None: {
      if (!s.shape) return 1e-9f;
      btVector3 lo, hi;
      s.shape->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 d = hi - lo;
      return std::max(1e-9f, d.x() * d.y() * d.z());
    }
  }
  return 1e-9f;
}

// Principal inertia diagonal of a child turned by `basis`, taken as the diagonal of R·I·Rᵀ.
btVector3 RotatedDiagonal(const btMatrix3x3& basis, const btVector3& inertia) {
  // Scaling the columns of R by the inertia gives R·I, so one more product completes the formula.
  // The off-diagonal terms are dropped, since Bullet takes a diagonal inertia.
  btMatrix3x3 I = basis.scaled(inertia) * basis.transpose();
  return btVector3(I[0][0], I[1][1], I[2][2]);
}

// Equal means within 0.01 mm and about 0.16 degrees. The squared distance is compared, hence 1e-10
// for 1e-5 metres. The absolute value of the dot product is taken because q and -q are the same
// rotation.
bool Near(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
  return std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

// The Rigidbody a collider belongs to: the first one on its object or above, whether or
// not that body has entered the world yet.
Rigidbody* OwnerBody(const Collider& c) {
  for (Transform* t = c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

}  // namespace

// The pose of the object as the engine sees it. Bullet places a body at its centre of mass, so
// callers multiply by b.com to get the Bullet pose.
btTransform PhysicsWorldImpl::BodyVisualPose(const BodyState& b) const {
  Transform* t = b.transform;
  return MakeBt(t->position(), t->rotation());
}

// The centre offset is scaled with its sign, so a mirrored object mirrors the offset too. A centre
// of (1, 0, 0) under scale (2, 1, 1) lies 2 metres along the object's own x axis. The pose itself
// carries no scale, as BuildShape has already baked it into the shape.
btTransform PhysicsWorldImpl::ColliderWorldPose(const ColliderState& s) const {
  Transform* t = s.transform;
  Vector3 c = Vector3::Scale(t->lossyScale(), s.desc.center);
  return MakeBt(t->position(), t->rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(c));
}

// Makes the Bullet shape from s.desc at the current scale and remembers that scale in builtScale.
// The shape is centred on its own origin; the centre offset comes in through ColliderWorldPose.
bool PhysicsWorldImpl::BuildShape(ColliderState& s) {
  const ShapeDesc& sd = s.desc;
  btVector3 scale = AbsScale(s.transform);
  s.builtScale = scale;
  // The shape goes before the mesh interface, since a triangle mesh shape holds a pointer to the
  // interface it was built on.
  s.shape.reset();
  s.meshInterface.reset();
  switch (sd.kind) {
    case ShapeDesc::Kind::None:
      // No shape is made here, so s.shape stays null; callers that reach for it must have another
      // kind.
      return true;
    case ShapeDesc::Kind::Box: {
      // Bullet takes half extents. The lower bound of 1 mm keeps a box with a zero size or scale
      // from collapsing to no thickness.
      btVector3 half(std::max(kMinExtent, sd.size.x * 0.5f * scale.x()),
                     std::max(kMinExtent, sd.size.y * 0.5f * scale.y()),
                     std::max(kMinExtent, sd.size.z * 0.5f * scale.z()));
      auto box = std::make_unique<btBoxShape>(half);
      // Thin boxes get a thinner margin so they keep their size.
      box->setMargin(std::min(0.04f, half[half.minAxis()]));
      s.shape = std::move(box);
      break;
    }
    case ShapeDesc::Kind::Sphere:
      s.shape = std::make_unique<btSphereShape>(std::max(kMinExtent, sd.radius * scale[scale.maxAxis()]));
      break;
    case ShapeDesc::Kind::Capsule: {
      int axis = std::clamp(sd.direction, 0, 2);
      // The two axes across the capsule give its radius, and the larger of them wins. For
      // direction 1 (y) those are axes 2 and 0.
      float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      float r = std::max(kMinExtent, sd.radius * radial);
      // The description's height includes both round caps while Bullet wants the straight part
      // alone. Height 2 and radius 0.5 give a straight part of 1; height 0.6 with the same radius
      // is raised to 1, leaving 0, which is a ball.
      float h = std::max(sd.height * scale[axis], 2 * r);
      float cyl = h - 2 * r;
      if (axis == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else
        s.shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
    case ShapeDesc::Kind::Mesh: {
      const Mesh& mesh = *sd.mesh;
      if (sd.convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false skips updating the bounds at each point; recalcLocalAabb does it once
        // after the loop.
        for (const Vector3& v : mesh.vertices)
          hull->addPoint(btVector3(v.x * scale.x(), v.y * scale.y(), v.z * scale.z()), false);
        hull->recalcLocalAabb();
        // The margin of a hull lies outside its points, so a small one keeps the visible gap to
        // other objects small.
        hull->setMargin(0.01f);
        s.shape = std::move(hull);
      } else {
        // Bullet's vertex array keeps pointers to these lists and does not copy them. They live in
        // the record for as long as the shape does and must not be resized while it exists.
        s.meshVertices.clear();
        for (const Vector3& v : mesh.vertices) {
          s.meshVertices.push_back(v.x * scale.x());
          s.meshVertices.push_back(v.y * scale.y());
          s.meshVertices.push_back(v.z * scale.z());
        }
        s.meshIndices = mesh.triangles;
        // Counts are in triangles and vertices, strides in bytes: three ints per triangle and
        // three btScalars per vertex.
        s.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s.meshIndices.size() / 3), s.meshIndices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices.size()), s.meshVertices.data(),
            static_cast<int>(3 * sizeof(btScalar)));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshInterface.get(), true);
      }
      break;
    }
  }
  s.shape->setUserPointer(&s);
  return true;
}

// A collider with its own object writes its material there. A body has one friction and one
// restitution for its whole shape, so only the first solid in the body's list sets them, and a
// call for a later solid leaves the body as it was.
void PhysicsWorldImpl::ApplyMaterial(ColliderState& s) {
  const PhysicMaterial& m = s.collider->material();
  // Bullet has a single friction value here, so the larger of the dynamic and static ones is used:
  // 0.4 and 0.6 give 0.6.
  float friction = std::max(m.dynamicFriction, m.staticFriction);
  if (s.object) {
    s.object->setFriction(friction);
    s.object->setRestitution(m.bounciness);
  }
  if (s.body && !s.trigger && !s.body->solids.empty() && s.body->solids.front() == &s) {
    s.body->body->setFriction(friction);
    s.body->body->setRestitution(m.bounciness);
  }
}

// Must run before the object is removed, while its pairs still exist. Without it a sleeping body
// that rested on the object would stay asleep in mid-air. Static and kinematic partners ignore a
// plain activate().
void PhysicsWorldImpl::WakeTouching(btCollisionObject* o) {
  // The broadphase's pairs, not the dispatcher's contact records: a swept (continuous) body's
  // predictive records live until the next step and may still name an object removed since,
  // while the pairs of a removed object go with it.
  btOverlappingPairCache* cache = dynamics_->getPairCache();
  const int n = cache->getNumOverlappingPairs();
  btBroadphasePair* all = cache->getOverlappingPairArrayPtr();
  for (int i = 0; i < n; ++i) {
    auto* o0 = static_cast<btCollisionObject*>(all[i].m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(all[i].m_pProxy1->m_clientObject);
    if (o0 == o) o1->activate();
    if (o1 == o) o0->activate();
  }
}

// ---- records kept for reuse ----

// A body or collider record leaves the world as a new one is made, but keeps the room its lists
// had grown to; its Bullet objects go back to the physics memory they came from.
BodyState* PhysicsWorldImpl::NewBodyState() {
  // A spare record was reset when it was retired, so both branches hand out a record with default
  // values.
  if (spareBodies_.empty()) return new BodyState();
  BodyState* b = spareBodies_.back();
  spareBodies_.pop_back();
  return b;
}

void PhysicsWorldImpl::RetireBodyState(BodyState* b) {
  // The lists are moved out and emptied first, because clear() keeps their capacity; they go back
  // into the fresh record below.
  auto solids = std::move(b->solids);
  auto triggers = std::move(b->triggers);
  auto wheels = std::move(b->wheels);
  solids.clear();
  triggers.clear();
  wheels.clear();
  // Destroying and constructing in place resets each field to its default and frees the Bullet
  // objects, while the address stays in use. Pointers to this record held elsewhere must therefore
  // be cleared before this call, or they would name the next body.
  b->~BodyState();
  new (b) BodyState();
  b->solids = std::move(solids);
  b->triggers = std::move(triggers);
  b->wheels = std::move(wheels);
  spareBodies_.push_back(b);
}

ColliderState* PhysicsWorldImpl::NewColliderState() {
  if (spareColliders_.empty()) return new ColliderState();
  ColliderState* s = spareColliders_.back();
  spareColliders_.pop_back();
  return s;
}

void PhysicsWorldImpl::RetireColliderState(ColliderState* s) {
  // The same in-place reset as for bodies. It frees the shape and the collision object, so the
  // collider must already be detached.
  s->~ColliderState();
  new (s) ColliderState();
  spareColliders_.push_back(s);
}

// ---- bodies ----

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
  // A second call for a body that is already in is ignored.
  if (rb.body_) return;
  // Written as a negated comparison so that NaN is caught as well as zero and negative values;
  // infinity needs the second test.
  if (!(rb.mass_ > 0) || !std::isfinite(rb.mass_)) {
    Log::Error(Describe(rb) + ": mass " + std::to_string(rb.mass_) + " is not a positive number; using 1 kg");
    rb.mass_ = 1.0f;
  }
  BodyState* b = NewBodyState();
  b->rb = &rb;
  b->transform = rb.transform();
  b->order = rb.creationIndex();
  btTransform visual = BodyVisualPose(*b);
  b->motion = std::make_unique<btDefaultMotionState>(visual);
  // The empty shape and the inertia of one are placeholders; RebuildBody at the end of this method
  // puts in the real ones.
  btRigidBody::btRigidBodyConstructionInfo ci(rb.mass_, b->motion.get(), &b->emptyShape, btVector3(1, 1, 1));
  b->body = std::make_unique<btRigidBody>(ci);
  b->body->setUserIndex(kBodyObject);
  b->body->setUserPointer(b);
  b->body->setSleepingThresholds(0.15f, 0.2f);
  // Velocities set before the body entered the world are carried in; RemoveBody saves them back
  // the same way.
  b->body->setLinearVelocity(ToBt(rb.velocity_));
  b->body->setAngularVelocity(ToBt(rb.angularVelocity_));
  // Set before the colliders are gathered, because AttachCollider finds the body through rb.body_.
  rb.body_ = b;
  bodies.push_back(b);
  bodiesUnsorted_ = true;

  // Colliders already in the world below this body (static until now) join it.
  b->suspendRebuild = true;
  std::vector<Component*>& below = scratchComponents_;
  below.clear();
  rb.gameObject()->GetComponentsInChildren(Collider::StaticType(), false, below);
  for (Component* component : below) {
    auto* c = static_cast<Collider*>(component);
    ColliderState* s = c->state_;
    // Colliders without a record are not in physics, and those under a nearer Rigidbody belong to
    // that one.
    if (!s || OwnerBody(*c) != &rb) continue;
    DetachCollider(*s, false);
    AttachCollider(*s);
  }
  b->suspendRebuild = false;
  // Called directly and not through RequestRebuild, so the body is built now even if no collider
  // joined it.
  RebuildBody(*b);
  MarkJointsDirty(b);
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
  BodyState* b = rb.body_;
  if (!b) return;
  MarkJointsDirty(b);
  // The record is about to be reused, so no joint may keep a pointer to it.
  for (JointState* j : joints) {
    if (j->a == b) j->a = nullptr;
    if (j->b == b) j->b = nullptr;
  }
  // The body's colliders fall back to the next body up, or become static.
  std::vector<ColliderState*>& members = scratchMembers_;
  // The members are copied because detaching them edits the body's own lists.
  members.assign(b->solids.begin(), b->solids.end());
  members.insert(members.end(), b->triggers.begin(), b->triggers.end());
  for (WheelCollider* w : b->wheels)
    if (w->colliderState()) members.push_back(w->colliderState());
  b->suspendRebuild = true;
  for (ColliderState* s : members) DetachCollider(*s, false);
  if (b->inWorld) {
    WakeTouching(b->body.get());
    dynamics_->removeRigidBody(b->body.get());
  }
  // Read before the record is retired, as that destroys the Bullet body.
  rb.velocity_ = FromBt(b->body->getLinearVelocity());
  rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
  // Cleared before the members are attached again, so that they cannot find the body that is
  // leaving.
  rb.body_ = nullptr;
  bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
  // A rebuild still waiting would otherwise run on a retired record.
  std::erase(pendingRebuilds, b);
  RetireBodyState(b);
  for (ColliderState* s : members) AttachCollider(*s);
}

// Copies the settings that need no new shape: damping, frozen axes, gravity, continuous detection
// and mass. It reads ccdRadius, kinematic and unitInertia, so RebuildBody calls it after setting
// those.
void PhysicsWorldImpl::RefreshBody(BodyState& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody* body = b.body.get();
  float dt = lastDt_;
  // Drag here means that a step keeps the share 1 - dt·drag of the velocity, while Bullet keeps (1
  // - damping)^dt. Solving for damping gives this formula. With dt 0.02 and drag 1 the share is
  // 0.98, damping is about 0.636, and Bullet's power brings back 0.98. When dt·drag reaches 1 the
  // damping is 1 and the body stops. dt must be above zero.
  auto damping = [dt](float drag) {
    float keep = std::max(0.0f, 1.0f - dt * drag);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
  };
  body->setDamping(damping(rb.drag_), damping(rb.angularDrag_));
  auto c = rb.constraints();
  // A factor of 0 removes the effect of forces and impulses along that world axis; 1 leaves it
  // whole.
  body->setLinearFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                  HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                  HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
  body->setAngularFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                   HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                   HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
  if (rb.useGravity_) {
    // Bullet gives a body the world's gravity when it is added unless this flag is set, so the
    // flag and the value have to change together.
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(gravity_);
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  if (rb.collisionDetectionMode_ != CollisionDetectionMode::Discrete) {
    // The sweep starts once a step moves the body further than ccdRadius, and uses a sphere
    // slightly smaller than the body. A box of 1 by 0.2 by 1 metres has a ccdRadius of 0.1, so the
    // sphere is 0.08.
    body->setCcdMotionThreshold(b.ccdRadius);
    body->setCcdSweptSphereRadius(b.ccdRadius * 0.8f);
  } else {
    body->setCcdMotionThreshold(0);
    body->setCcdSweptSphereRadius(0);
  }
  // A kinematic body keeps the zero mass that RebuildBody gave it. For the others unitInertia is
  // the inertia at 1 kg, so a new mass needs just this product and no rebuild.
  if (!b.kinematic) {
    body->setMassProps(rb.mass_, b.unitInertia * rb.mass_);
    body->updateInertiaTensor();
  }
}

// Takes the body out of the world, works out centre of mass, inertia and shape from its solids,
// and adds it again. The same btRigidBody is kept throughout, so its velocities survive. While
// suspendRebuild is set nothing happens, and whoever set it must call this afterwards.
void PhysicsWorldImpl::RebuildBody(BodyState& b) {
  if (b.suspendRebuild) return;
  b.rebuildPending = false;
  // Sorted once here rather than at each attach: creation order is the order of the compound.
  std::sort(b.solids.begin(), b.solids.end(),
            [](const ColliderState* x, const ColliderState* y) { return x->order < y->order; });
  shapesVisited += static_cast<long long>(b.solids.size());
  Rigidbody& rb = *b.rb;
  btRigidBody* body = b.body.get();
  MarkJointsDirty(&b);
  // The body leaves before its shape changes, so that Bullet drops the pairs and contacts made
  // with the old one.
  if (b.inWorld) dynamics_->removeRigidBody(body);
  b.inWorld = false;
  b.swept = false;
  b.pendingHit = nullptr;
  b.pendingHitRef = nullptr;

  btTransform visual = BodyVisualPose(b);
  btTransform visualInv = visual.inverse();
  b.kinematic = rb.isKinematic_;
  b.maxAngularVelocity = rb.maxAngularVelocity_;
  b.childColliders = false;
  for (ColliderState* s : b.solids) b.childColliders |= s->transform != b.transform;
  std::vector<ColliderState*>& used = scratchUsed_;
  std::vector<float>& volumes = scratchVolumes_;
  used.clear();
  volumes.clear();
  float totalVolume = 0;
  btVector3 weighted(0, 0, 0);
  if (static_cast<long>(b.solids.size()) > kMostCollidersOnBody && !b.tooManyReported) {
    b.tooManyReported = true;
    Log::Error(Describe(rb) + ": " + std::to_string(b.solids.size()) +
               " colliders gather on the body (at most " + std::to_string(kMostCollidersOnBody) +
               "); those past the first " + std::to_string(kMostCollidersOnBody) +
               " take no part in physics");
  }
  size_t counted = 0;
  for (ColliderState* s : b.solids) {
    if (static_cast<long>(++counted) > kMostCollidersOnBody) {
      s->childIndex = -1;
      s->excluded = true;
      continue;
    }
    // Each collider is placed relative to the object's pose first; the shift to the centre of mass
    // follows once that is known. ChildrenMoved later compares against this value.
    s->local = visualInv * ColliderWorldPose(*s);
    s->syncedVersion = s->transform->poseVersion();
    s->childIndex = -1;
    bool concave = s->desc.kind == ShapeDesc::Kind::Mesh && !s->desc.convex;
    if (concave && !b.kinematic) {
      // The excluded flag doubles as a memory of the report, so repeated rebuilds do not log the
      // same collider again.
      if (!s->excluded)
        Log::Error(Describe(*s->collider) +
                   ": a non-convex mesh collider cannot move with the dynamic body of '" +
                   rb.gameObject()->name() + "'; set convex or make the body kinematic");
      s->excluded = true;
      continue;
    }
    s->excluded = false;
    float v = ShapeVolume(*s, AbsScale(s->transform));
    used.push_back(s);
    volumes.push_back(v);
    totalVolume += v;
    weighted += s->local.getOrigin() * v;
  }
  // The automatic centre is the average of the collider positions weighted by volume: volume 1 at
  // x = 0 and volume 3 at x = 4 give (0 + 12) / 4 = 3.
  btVector3 com = rb.automaticCenterOfMass_ ? (totalVolume > 0 ? weighted / totalVolume : btVector3(0, 0, 0))
                                            : ToBt(rb.centerOfMass_);
  b.com = btTransform(btQuaternion::getIdentity(), com);
  btTransform comInv = b.com.inverse();

  btVector3 inertia(0, 0, 0);
  b.compound.reset();
  btCollisionShape* shape = &b.emptyShape;
  b.single = nullptr;
  // A lone collider sitting exactly on the centre of mass can serve as the body's shape directly,
  // which spares the compound. A lone collider with a manual centre of mass elsewhere takes the
  // compound path.
  if (used.size() == 1 && Near(used[0]->local, b.com)) {
    shape = used[0]->shape.get();
    b.single = used[0];
    used[0]->childIndex = 0;
    shape->calculateLocalInertia(1.0f, inertia);
  } else if (!used.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(used.size()));
    for (size_t i = 0; i < used.size(); ++i) {
      // Bullet's body origin is the centre of mass, so children are expressed relative to it. The
      // compound refers to the shapes without owning them; they stay with their collider records.
      btTransform childPose = comInv * used[i]->local;
      b.compound->addChildShape(childPose, used[i]->shape.get());
      used[i]->childIndex = static_cast<int>(i);
      // The whole body counts as 1 kg here, split by volume.
      float share = volumes[i] / totalVolume;
      btVector3 ci;
      used[i]->shape->calculateLocalInertia(share, ci);
      inertia += RotatedDiagonal(childPose.getBasis(), ci);
      btVector3 d = childPose.getOrigin();
      // The parallel axis term for a child away from the centre of mass. A share of 0.5 at (2, 0,
      // 0) adds (0, 2, 2): nothing about x, and 0.5·4 about y and z.
      inertia += share * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                   d.x() * d.x() + d.y() * d.y());
    }
    shape = b.compound.get();
  } else {
    inertia = btVector3(1, 1, 1);
  }
  b.unitInertia = inertia;
  body->setCollisionShape(shape);
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 ext = (hi - lo) * 0.5f;
  // Half the thinnest side of the bounds, at least 1 cm, serves as the size for continuous
  // detection in RefreshBody.
  b.ccdRadius = std::max(0.01f, ext[ext.minAxis()]);

  if (b.kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Zero mass makes the body immovable to the solver; it is moved through its motion state
    // alone.
    body->setMassProps(0, btVector3(0, 0, 0));
    body->updateInertiaTensor();
  } else {
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  btTransform world = visual * b.com;
  body->setWorldTransform(world);
  // The interpolation pose follows too, so the jump to the new place is not taken for motion.
  body->setInterpolationWorldTransform(world);
  b.motion->setWorldTransform(world);
  RefreshBody(b);
  if (!used.empty()) ApplyMaterial(*used.front());
  if (rb.projectile_) {
    // A projectile sweeps its own sphere; a body of another shape, or one that carries wheels or
    // triggers, stays simulated.
    b.swept = !b.kinematic && b.single && b.single->desc.kind == ShapeDesc::Kind::Sphere &&
              b.triggers.empty() && b.wheels.empty();
    // A body without colliders (its sphere not yet added, or already gone) has nothing to sweep.
    if (!b.swept && !used.empty() && !b.sweptRefusedReported) {
      b.sweptRefusedReported = true;
      Log::Error(Describe(rb) +
                 ": a projectile needs one sphere collider as its whole shape (and no wheels, triggers or "
                 "kinematic state); it is simulated as a body");
    }
  }
  if (b.swept) {
    // Outside Bullet's world: it never sleeps on its own, and nothing but its sweep looks at it.
    body->forceActivationState(ACTIVE_TAG);
    b.syncedVersion = rb.transform()->poseVersion();
    return;
  }
  int layer = rb.gameObject()->layer();
  dynamics_->addRigidBody(body, GroupOf(layer), MaskOf(layer));
  // An ignored pair may have been recorded before this body had a collision object, so it is
  // applied on entry.
  ApplyIgnoredPairs(body);
  if (b.kinematic) {
    // A kinematic body must not fall asleep, since it can be moved by its transform at any time.
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  b.inWorld = true;
  b.syncedVersion = rb.transform()->poseVersion();
  b.wheelMassesDirty = true;
}

// Puts the body where its transform now is, without touching its velocity. A kinematic body gets
// just its motion state: Bullet reads the pose from there in the step and derives the body's
// velocity from the change.
void PhysicsWorldImpl::TeleportBody(BodyState& b) {
  btTransform world = BodyVisualPose(b) * b.com;
  b.motion->setWorldTransform(world);
  if (!b.kinematic) {
    b.body->setWorldTransform(world);
    b.body->setInterpolationWorldTransform(world);
    b.body->activate(true);
    // Refreshes the bounds at once, so that queries before the next step find the body at its new
    // place.
    if (b.inWorld) dynamics_->updateSingleAabb(b.body.get());
  }
  b.syncedVersion = b.transform->poseVersion();
  for (ColliderState* s : b.solids) s->syncedVersion = s->transform->poseVersion();
}

// Tells whether a solid on a child object has shifted within the body, which makes the compound
// out of date. The pose version is a cheap first test, and the body's inverse pose is computed
// just when some child passes it.
bool PhysicsWorldImpl::ChildrenMoved(BodyState& b) {
  Transform* t = b.transform;
  bool moved = false;
  btTransform visualInv;
  bool haveVisual = false;
  for (ColliderState* s : b.solids) {
    Transform* ct = s->transform;
    if (ct == t || ct->poseVersion() == s->syncedVersion) continue;
    if (!haveVisual) {
      visualInv = BodyVisualPose(b).inverse();
      haveVisual = true;
    }
    // Moving the whole body also bumps its children; only a change of place inside it counts.
    if (!Near(visualInv * ColliderWorldPose(*s), s->local)) moved = true;
    s->syncedVersion = ct->poseVersion();
  }
  return moved;
}

void PhysicsWorldImpl::UpdateBodyLayer(BodyState& b) {
  if (!b.inWorld) return;
  // Re-adding is what makes the broadphase forget pairs the new layer no longer allows.
  int layer = b.rb->gameObject()->layer();
  WakeTouching(b.body.get());
  dynamics_->removeRigidBody(b.body.get());
  dynamics_->addRigidBody(b.body.get(), GroupOf(layer), MaskOf(layer));
  b.body->activate(true);
}

// ---- colliders ----

void PhysicsWorldImpl::AddCollider(Collider& c) {
  // An invalid description leaves state_ null, so a later RebuildCollider tries to add the
  // collider afresh.
  if (c.state_) return;
  ShapeDesc desc;
  std::string error;
  if (!c.Describe(desc, error)) {
    Log::Error(Describe(c) + ": " + error + "; it takes no part in physics until fixed");
    return;
  }
  ColliderState* s = NewColliderState();
  s->collider = &c;
  s->transform = c.transform();
  s->ref = &c;
  s->desc = desc;
  s->order = c.creationIndex();
  s->layer = c.gameObject()->layer();
  s->trigger = c.isTrigger();
  s->isWheel = dynamic_cast<WheelCollider*>(&c) != nullptr;
  BuildShape(*s);
  // Set before attaching, because the ignored pairs applied there look up the collision object
  // through the collider's record.
  c.state_ = s;
  colliders.push_back(s);
  AttachCollider(*s);
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  // Exits are sent while the record still holds its body and object.
  DetachCollider(*s, true);
  colliders.erase(std::remove(colliders.begin(), colliders.end(), s), colliders.end());
  c.state_ = nullptr;
  RetireColliderState(s);
}

void PhysicsWorldImpl::RebuildCollider(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) {
    AddCollider(c);
    return;
  }
  ShapeDesc desc;
  std::string error;
  if (!c.Describe(desc, error)) {
    Log::Error(Describe(c) + ": " + error + "; it takes no part in physics until fixed");
    RemoveCollider(c);
    return;
  }
  // A collider that turns into a trigger (or back) ends its current contacts first.
  if (s->trigger != c.isTrigger()) EmitExits(s);
  // The old shape must be out of use by the collider's own object before BuildShape replaces it.
  // No exits are sent, as the collider itself lives on.
  DetachCollider(*s, false);
  s->desc = desc;
  s->trigger = c.isTrigger();
  BuildShape(*s);
  AttachCollider(*s);
}

void PhysicsWorldImpl::ColliderLayerChanged(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  s->layer = c.gameObject()->layer();
  // A solid on a body has no object of its own; its filtering follows the layer of the body's
  // object, through UpdateBodyLayer.
  if (!s->object) return;
  // The activation state is carried across the re-add, so a static object stays at rest and one
  // riding a body stays awake.
  int activation = s->object->getActivationState();
  WakeTouching(s->object.get());
  dynamics_->removeCollisionObject(s->object.get());
  dynamics_->addCollisionObject(s->object.get(), GroupOf(s->layer), MaskOf(s->layer));
  s->object->forceActivationState(activation);
}

void PhysicsWorldImpl::Reattach(GameObject& root) {
  for (Collider* c : root.GetComponentsInChildren<Collider>(true)) {
    ColliderState* s = c->state_;
    if (!s) continue;
    Rigidbody* owner = OwnerBody(*c);
    // A Rigidbody that has not entered the world has no record, so its colliders count as static
    // until AddBody collects them.
    BodyState* want = owner ? owner->body_ : nullptr;
    if (want == s->body && s->isWheel == false && !s->trigger && !want) {
      // Static collider that stays static: only its pose may have changed.
      continue;
    }
    DetachCollider(*s, false);
    AttachCollider(*s);
  }
  bodiesUnsorted_ = true;
}

// Decides where a collider lives. Wheels are listed on the body and get no collision object;
// triggers, and solids without a body, get their own; solids on a body go into its shape by way of
// a rebuild.
void PhysicsWorldImpl::AttachCollider(ColliderState& s) {
  Rigidbody* owner = OwnerBody(*s.collider);
  BodyState* b = owner ? owner->body_ : nullptr;
  s.body = b;
  s.syncedVersion = s.transform->poseVersion();
  if (s.isWheel) {
    auto* w = static_cast<WheelCollider*>(s.collider);
    w->wheelState().body = b;
    if (b) {
      b->wheels.push_back(w);
      // Kept in creation order, so the order in which wheels joined does not affect the
      // simulation.
      std::sort(b->wheels.begin(), b->wheels.end(),
                [](WheelCollider* x, WheelCollider* y) { return x->creationIndex() < y->creationIndex(); });
      b->wheelMassesDirty = true;
    }
    return;
  }
  if (s.trigger || !b) {
    if (b) b->triggers.push_back(&s);
    AddOwnObject(s);
    return;
  }
  b->solids.push_back(&s);
  RequestRebuild(*b);
}

namespace {
// Colliders a body may gather and still be rebuilt at each one that joins it.
constexpr size_t kFewColliders = 16;
}  // namespace

void PhysicsWorldImpl::RequestRebuild(BodyState& b) {
  b.rebuildAsked = ++rebuildRequests;
  // A body of a few colliders (every character, car and crate) is rebuilt at once, so it enters
  // the world exactly when it always has; one of many waits, and is built once.
  if (!world_.awakening() || b.suspendRebuild || b.solids.size() <= kFewColliders) {
    RebuildBody(b);
    return;
  }
  // The flag keeps a body that is already waiting from being queued again, while rebuildAsked
  // moves on to the latest request.
  if (!b.rebuildPending) pendingRebuilds.push_back(&b);
  b.rebuildPending = true;
}

void PhysicsWorldImpl::FlushRebuilds() {
  if (pendingRebuilds.empty()) return;
  std::vector<BodyState*> due;
  // The list is swapped out first, so the loop does not walk a list that a rebuild could add to.
  due.swap(pendingRebuilds);
  // A body rebuilt directly in the meantime has its flag cleared and needs no second build.
  std::erase_if(due, [](const BodyState* b) { return !b->rebuildPending; });
  std::sort(due.begin(), due.end(),
            [](const BodyState* x, const BodyState* y) { return x->rebuildAsked < y->rebuildAsked; });
  for (BodyState* b : due) RebuildBody(*b);
}

// Undoes AttachCollider along the same three paths. The record, its shape and its description
// stay, so the collider can be attached again straight away.
void PhysicsWorldImpl::DetachCollider(ColliderState& s, bool emitExits) {
  if (emitExits) EmitExits(&s);
  BodyState* b = s.body;
  if (s.isWheel) {
    auto* w = static_cast<WheelCollider*>(s.collider);
    w->wheelState().body = nullptr;
    w->wheelState().grounded = false;
    if (b) {
      b->wheels.erase(std::remove(b->wheels.begin(), b->wheels.end(), w), b->wheels.end());
      b->wheelMassesDirty = true;
    }
  } else if (s.object) {
    if (b) b->triggers.erase(std::remove(b->triggers.begin(), b->triggers.end(), &s), b->triggers.end());
    RemoveOwnObject(s);
  } else if (b) {
    b->solids.erase(std::remove(b->solids.begin(), b->solids.end(), &s), b->solids.end());
    s.body = nullptr;
    RequestRebuild(*b);
  }
  s.body = nullptr;
  s.childIndex = -1;
}

void PhysicsWorldImpl::AddOwnObject(ColliderState& s) {
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(s.shape.get());
  o->setWorldTransform(ColliderWorldPose(s));
  o->setInterpolationWorldTransform(o->getWorldTransform());
  o->setUserIndex(kColliderObject);
  o->setUserPointer(&s);
  int flags = 0;
  // The trigger still takes part in overlap detection but pushes nothing.
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // A trigger on a body moves with it and is kinematic; a collider without a body is static.
  flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  s.object = std::move(o);
  ApplyMaterial(s);
  dynamics_->addCollisionObject(s.object.get(), GroupOf(s.layer), MaskOf(s.layer));
  ApplyIgnoredPairs(s.object.get());
  // Static objects rest so that only awake bodies test against them; riders of a body stay awake.
  s.object->forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorldImpl::RemoveOwnObject(ColliderState& s) {
  if (!s.object) return;
  WakeTouching(s.object.get());
  dynamics_->removeCollisionObject(s.object.get());
  s.object.reset();
}

// ---- colliders that never touch each other ----

namespace {
// A solid on a body has no object of its own, so the body's object stands for it, and a pair set
// on such a collider applies to the whole body.
btCollisionObject* CollisionObjectOf(const Collider* c) {
  ColliderState* s = c ? c->colliderState() : nullptr;
  if (!s) return nullptr;
  if (s->object) return s->object.get();
  return s->body ? s->body->body.get() : nullptr;
}

void SetPair(btCollisionObject* a, btCollisionObject* b, bool ignore) {
  // Nothing to do when one side is not in physics yet, or when both colliders belong to the same
  // body. In the first case ApplyIgnoredPairs sets the pair once the object is added.
  if (!a || !b || a == b) return;
  // Clearing first keeps each object's list free of repeats.
  a->setIgnoreCollisionCheck(b, false);
  b->setIgnoreCollisionCheck(a, false);
  if (!ignore) return;
  a->setIgnoreCollisionCheck(b, true);
  b->setIgnoreCollisionCheck(a, true);
}
}  // namespace

// The list is what lasts, as Bullet objects come and go. A pair matches in either order, so it is
// stored once however it is given.
void PhysicsWorldImpl::SetIgnoredPair(Collider& a, Collider& b, bool ignore) {
  auto same = [&](const std::pair<Ref<Collider>, Ref<Collider>>& p) {
    return (p.first.get() == &a && p.second.get() == &b) || (p.first.get() == &b && p.second.get() == &a);
  };
  auto it = std::find_if(ignoredPairs.begin(), ignoredPairs.end(), same);
  if (ignore && it == ignoredPairs.end()) ignoredPairs.emplace_back(Ref<Collider>(&a), Ref<Collider>(&b));
  if (!ignore && it != ignoredPairs.end()) ignoredPairs.erase(it);
  SetPair(CollisionObjectOf(&a), CollisionObjectOf(&b), ignore);
}

void PhysicsWorldImpl::ApplyIgnoredPairs(const btCollisionObject* added) {
  if (ignoredPairs.empty()) return;
  // Pairs whose colliders are gone are dropped on the way.
  ignoredPairs.erase(std::remove_if(ignoredPairs.begin(), ignoredPairs.end(),
                                    [](const auto& p) { return !p.first || !p.second; }),
                     ignoredPairs.end());
  for (const auto& [a, b] : ignoredPairs) {
    btCollisionObject* oa = CollisionObjectOf(a.get());
    btCollisionObject* ob = CollisionObjectOf(b.get());
    // Touches just the pairs that involve the object being added; the others were set when their
    // own objects came in.
    if (oa == added || ob == added) SetPair(oa, ob, true);
  }
}

}  // namespace vesk::detail
