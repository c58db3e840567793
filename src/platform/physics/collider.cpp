/*
 * Keeps collider components in step with their records in the Bullet world and answers geometric
 * queries about a single collider. Shape setters that can refuse a value check it first, store it
 * and call ShapeChanged, which asks the world for a rebuild; a bad value goes to Refuse and the
 * field keeps its old content. Describe turns the fields into a ShapeDesc in local space, before
 * scale. The lifecycle callbacks add and remove the collider, and state_ links the two sides:
 * bounds, ClosestPoint and Raycast work from that record, not from the fields, and have a plain
 * answer ready when it is null.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/debug_draw.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace vesk {

VESK_REGISTER(Collider)
VESK_REGISTER(BoxCollider)
VESK_REGISTER(SphereCollider)
VESK_REGISTER(CapsuleCollider)
VESK_REGISTER(MeshCollider)

using detail::FromBt;
using detail::ToBt;

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.Purpose("The shape a body or a static object has for physics, triggers and queries.");
  // A script's `set` goes through the setters, so the simulated shape takes the value at once.
  t.Field(VESK_PRIVATE_MEMBER(Collider, isTrigger), &Collider::SetIsTrigger)
      .Field(VESK_PRIVATE_MEMBER(Collider, material), &Collider::SetMaterial);
}

// The world lets go of the collider in OnDestroy or ComponentDestroyed, before it is freed.
Collider::~Collider() = default;

// Callers must test the result for null before using it, as the callbacks and setters here do.
detail::PhysicsWorldImpl* Collider::World() const {
  return detail::ImplFor(*this);
}

void Collider::OnEnable() {
  if (auto* w = World()) w->AddCollider(*this);
}
// The state_ test makes this a no-op without a record, so OnDestroy can call it even on a collider
// that never entered the world.
void Collider::OnDisable() {
  if (state_)
    if (auto* w = World()) w->RemoveCollider(*this);
}
void Collider::OnDestroy() {
  OnDisable();
}
void Collider::OnLayerChanged() {
  if (state_)
    if (auto* w = World()) w->ColliderLayerChanged(*this);
}
// A new parent can mean a different nearest Rigidbody, so the world gets the whole game object to
// sort out, not just this collider. Unlike the layer callback, this one does not depend on state_.
void Collider::OnParentChanged() {
  if (auto* w = World()) w->Reattach(*gameObject());
}

// On an inactive collider the new value just stays in its field and no rebuild is requested.
// Setters therefore have to store the value before they call this.
void Collider::ShapeChanged() {
  if (!isActiveAndEnabled()) return;
  if (auto* w = World()) w->RebuildCollider(*this);
}

bool Collider::Refuse(const char* field, const std::string& value, const char* rule) const {
  Log::Error(GetType().name + "." + field + ": " + value + " refused on '" + gameObject()->name() + "' (" +
             rule + ")");
  return false;
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again returns early, which spares a needless rebuild.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
  // The isfinite tests are needed beside the sign tests because NaN < 0 is false, so a NaN would
  // otherwise pass.
  if (!std::isfinite(m.dynamicFriction) || !std::isfinite(m.staticFriction) || !std::isfinite(m.bounciness) ||
      m.dynamicFriction < 0 || m.staticFriction < 0 || m.bounciness < 0) {
    Refuse("material", "friction/bounciness", "finite numbers >= 0");
    return;
  }
  material_ = m;
  // Friction and bounciness do not alter the geometry, so the existing record is updated in place
  // and ShapeChanged is not called.
  if (state_)
    if (auto* w = World()) w->ApplyMaterial(*state_);
}

Rigidbody* Collider::attachedRigidbody() const {
  return state_ && state_->body ? state_->body->rb : nullptr;
}

Bounds Collider::bounds() const {
  // The fallback is a zero-size box at the object's position, returned when there is no record,
  // shape or world.
  Bounds b(transform()->position(), Vector3::zero);
  if (!state_ || !state_->shape) return b;
  auto* w = World();
  if (!w) return b;
  btTransform pose;
  // A record with its own collision object uses that object's simulated pose. Otherwise the pose
  // is built from the Transform, with the centre offset scaled first and then rotated by the
  // product below: at position (10, 0, 0), unrotated, with scale 2 and centre (1, 0, 0), the shape
  // sits at x = 12.
  if (state_->object)
    pose = state_->object->getWorldTransform();
  else {
    Transform* t = transform();
    Vector3 c = Vector3::Scale(t->lossyScale(), state_->desc.center);
    pose = detail::MakeBt(t->position(), t->rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(c));
  }
  btVector3 lo, hi;
  state_->shape->getAabb(pose, lo, hi);
  b.SetMinMax(FromBt(lo), FromBt(hi));
  return b;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
  if (!state_ || !state_->shape) return position;
  Transform* t = transform();
  Vector3 scale = t->lossyScale();
  // Half sizes and radii need positive scales. The centre below reads lossyScale again with its
  // signs, so a mirrored object also mirrors its offset.
  scale = Vector3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  const ShapeDesc& sd = state_->desc;
  Quaternion rot = t->rotation();
  Vector3 center = t->position() + rot * Vector3::Scale(t->lossyScale(), sd.center);
  // Position and rotation are undone here but scale is not, so each case compares against sizes
  // already multiplied by scale, and the way back at the end needs only a rotation and an offset.
  Vector3 local = Quaternion::Inverse(rot) * (position - center);
  Vector3 out = local;
  switch (sd.kind) {
    case ShapeDesc::Kind::Box: {
      Vector3 h = Vector3::Scale(sd.size * 0.5f, scale);
      // Clamping per axis leaves an inside point unchanged. With size 2 and scale 3 the half size
      // is 3, so a local x of 5 becomes 3.
      out = Vector3::Min(Vector3::Max(local, -h), h);
      break;
    }
    case ShapeDesc::Kind::Sphere: {
      float r = sd.radius * Mathf::Max({scale.x, scale.y, scale.z});
      // Normalizing happens only when the length exceeds r, so a point exactly at the centre never
      // reaches the division.
      if (local.magnitude() > r) out = local.normalized() * r;
      break;
    }
    case ShapeDesc::Kind::Capsule: {
      int axis = sd.direction;
      // The cap radius follows the larger scale of the two axes across the capsule; the modulo
      // picks them, so direction 2 gives axes 0 and 1.
      float radial = Mathf::Max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      float r = sd.radius * radial;
      // Half the length of the inner segment between the cap centres, held at 0 so that a short
      // capsule acts as a sphere. With height 2, radius 0.5, scale 1 and axis y it is 0.5; a local
      // point (2, 0.25, 0) then projects to (0, 0.25, 0) on the segment and ends at (0.5, 0.25,
      // 0).
      float half = Mathf::Max(sd.height * scale[axis] * 0.5f - r, 0.0f);
      Vector3 seg;
      seg[axis] = Mathf::Clamp(local[axis], -half, half);
      Vector3 d = local - seg;
      if (d.magnitude() > r) out = seg + d.normalized() * r;
      break;
    }
    default:
      // A mesh is answered from its world-aligned box, not its triangles. The result is already in
      // world space, so it skips the conversion after the switch.
      return bounds().ClosestPoint(position);
  }
  return center + rot * out;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  // The hit is cleared first, so a false return leaves no data from an earlier cast. Writing the
  // distance test as !(maxDistance > 0) also turns away NaN.
  hit = RaycastHit();
  if (!state_ || !state_->shape || !(maxDistance > 0) || ray.direction.sqrMagnitude() < 1e-12f) return false;
  Transform* t = transform();
  Vector3 c = Vector3::Scale(t->lossyScale(), state_->desc.center);
  btTransform pose =
      detail::MakeBt(t->position(), t->rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(c));
  // The cap keeps the end point finite: an infinite distance times a zero direction component
  // would give NaN.
  float length = Mathf::Min(maxDistance, 10000.0f);
  btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * length);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  // Bullet's single-object test wants a collision object, so a temporary one borrows the shape and
  // is never added to a world. isTrigger_ is not consulted, so triggers can be hit too.
  btCollisionObject probe;
  probe.setCollisionShape(state_->shape.get());
  probe.setWorldTransform(pose);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), &probe, state_->shape.get(),
                                  pose, cb);
  if (!cb.hasHit()) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
  // Bullet reports the hit as a fraction of the segment, so 0.25 on a length of 40 gives 10.
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = const_cast<Collider*>(this);
  return true;
}

// ---- box ----

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Purpose("A box-shaped collider for physics, triggers and queries.");
  t.Field(VESK_PRIVATE_MEMBER(BoxCollider, center), &BoxCollider::SetCenter)
      .Field(VESK_PRIVATE_MEMBER(BoxCollider, size), &BoxCollider::SetSize);
}

void BoxCollider::SetCenter(Vector3 c) {
  if (!c.IsFinite()) return void(Refuse("center", "non-finite value", "finite"));
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
  if (!s.IsFinite() || s.x < 0 || s.y < 0 || s.z < 0)
    return void(Refuse(
        "size", "(" + std::to_string(s.x) + ", " + std::to_string(s.y) + ", " + std::to_string(s.z) + ")",
        "finite, each >= 0"));
  size_ = s;
  ShapeChanged();
}

void Collider::OnDrawGizmos(DebugDraw& draw) const {
  // The shape is described afresh from the fields, so the primitives can be drawn without a
  // physics record; invalid values draw nothing.
  ShapeDesc shape;
  std::string error;
  if (!Describe(shape, error)) return;
  const Transform* t = transform();
  const Vector3 scale = t->lossyScale();
  const Vector3 center = t->TransformPoint(shape.center);
  const Color color = isTrigger() ? debug_colors::kTrigger : debug_colors::kSolid;
  const float widest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  switch (shape.kind) {
    case ShapeDesc::Kind::Box:
      draw.Box(center, t->rotation(), Vector3::Scale(shape.size * 0.5f, scale), color);
      break;
    case ShapeDesc::Kind::Sphere:
      draw.Sphere(center, shape.radius * widest, color);
      break;
    case ShapeDesc::Kind::Capsule: {
      const Vector3 axis = shape.direction == 0 ? t->right() : shape.direction == 2 ? t->forward() : t->up();
      draw.Capsule(center, axis, shape.height * widest, shape.radius * widest, color);
      break;
    }
    case ShapeDesc::Kind::Mesh: {
      // The box from bounds is aligned to the world axes, hence the identity rotation. Without a
      // record it shrinks to a point at the object's position.
      const Bounds b = bounds();
      draw.Box(b.center, Quaternion::identity(), b.extents, color);
      break;
    }
    case ShapeDesc::Kind::None:
      break;
  }
}

// Applies the same limits as the setters to the stored fields. On failure only error is written;
// on success only the fields a box uses are, so pass a fresh ShapeDesc, as OnDrawGizmos does.
bool BoxCollider::Describe(ShapeDesc& out, std::string& error) const {
  if (!center_.IsFinite() || !size_.IsFinite() || size_.x < 0 || size_.y < 0 || size_.z < 0) {
    error = "size and center must be finite and the size not negative";
    return false;
  }
  out.kind = ShapeDesc::Kind::Box;
  out.center = center_;
  out.size = size_;
  return true;
}

// ---- sphere ----

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Purpose("A sphere-shaped collider.");
  t.Field(VESK_PRIVATE_MEMBER(SphereCollider, center), &SphereCollider::SetCenter)
      .Field(VESK_PRIVATE_MEMBER(SphereCollider, radius), &SphereCollider::SetRadius);
}

void SphereCollider::SetCenter(Vector3 c) {
  if (!c.IsFinite()) return void(Refuse("center", "non-finite value", "finite"));
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  // The negated comparison catches NaN as well as negatives, and isfinite then catches infinity.
  // Zero is accepted.
  if (!(r >= 0) || !std::isfinite(r))
    return void(Refuse("radius", std::to_string(r), "a finite number >= 0"));
  radius_ = r;
  ShapeChanged();
}

bool SphereCollider::Describe(ShapeDesc& out, std::string& error) const {
  if (!center_.IsFinite() || !(radius_ >= 0) || !std::isfinite(radius_)) {
    error = "radius " + std::to_string(radius_) + " must be a finite number >= 0";
    return false;
  }
  out.kind = ShapeDesc::Kind::Sphere;
  out.center = center_;
  out.radius = radius_;
  return true;
}

// ---- capsule ----

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Purpose("A capsule-shaped collider (characters, limbs).");
  t.Field(VESK_PRIVATE_MEMBER(CapsuleCollider, center), &CapsuleCollider::SetCenter)
      .Field(VESK_PRIVATE_MEMBER(CapsuleCollider, radius), &CapsuleCollider::SetRadius)
      .Field(VESK_PRIVATE_MEMBER(CapsuleCollider, height), &CapsuleCollider::SetHeight)
      .Field(VESK_PRIVATE_MEMBER(CapsuleCollider, direction), &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetCenter(Vector3 c) {
  if (!c.IsFinite()) return void(Refuse("center", "non-finite value", "finite"));
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  if (!(r >= 0) || !std::isfinite(r))
    return void(Refuse("radius", std::to_string(r), "a finite number >= 0"));
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  // A height below twice the radius is stored as given; ClosestPoint copes with it by clamping its
  // segment to zero length.
  if (!(h >= 0) || !std::isfinite(h))
    return void(Refuse("height", std::to_string(h), "a finite number >= 0"));
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // The range matters because ClosestPoint uses direction as an index into vector components.
  if (axis < 0 || axis > 2) return void(Refuse("direction", std::to_string(axis), "0 = x, 1 = y, 2 = z"));
  direction_ = axis;
  ShapeChanged();
}

bool CapsuleCollider::Describe(ShapeDesc& out, std::string& error) const {
  if (!center_.IsFinite() || !(radius_ >= 0) || !std::isfinite(radius_) || !(height_ >= 0) ||
      !std::isfinite(height_)) {
    error = "radius " + std::to_string(radius_) + " and height " + std::to_string(height_) +
            " must be finite numbers >= 0";
    return false;
  }
  if (direction_ < 0 || direction_ > 2) {
    error = "direction " + std::to_string(direction_) + " must be 0, 1 or 2";
    return false;
  }
  out.kind = ShapeDesc::Kind::Capsule;
  out.center = center_;
  out.radius = radius_;
  out.height = height_;
  out.direction = direction_;
  return true;
}

// ---- mesh ----

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Purpose("A collider shaped like a mesh, convex or not (static scenery, vehicle bodies).");
  t.Field(VESK_PRIVATE_MEMBER(MeshCollider, sharedMesh), &MeshCollider::SetSharedMesh)
      .Field(VESK_PRIVATE_MEMBER(MeshCollider, convex), &MeshCollider::SetConvex);
}

// There is no early return for the same pointer, so setting a mesh again after editing its
// vertices still requests a rebuild. Null is accepted here and reported by Describe.
void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  ShapeChanged();
}

bool MeshCollider::Describe(ShapeDesc& out, std::string& error) const {
  if (!sharedMesh_) {
    error = "no mesh set";
    return false;
  }
  const Mesh& m = *sharedMesh_;
  const std::string name = m.assetPath().empty() ? std::string("(made in code)") : m.assetPath();
  // Indices come in threes, so a count of 7 is refused for its leftover index.
  if (m.vertices.empty() || m.triangles.size() < 3 || m.triangles.size() % 3 != 0) {
    error = "mesh " + name + " has no whole triangles";
    return false;
  }
  // Each index must name an existing vertex: with 4 vertices, 3 passes and 4 is refused. This loop
  // and the next walk the whole mesh on every call, gizmo drawing included.
  for (size_t i = 0; i < m.triangles.size(); ++i) {
    int v = m.triangles[i];
    if (v < 0 || static_cast<size_t>(v) >= m.vertices.size()) {
      error = "mesh " + name + ": triangles[" + std::to_string(i) + "] = " + std::to_string(v) +
              " is not a vertex index";
      return false;
    }
  }
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    if (!m.vertices[i].IsFinite()) {
      error = "mesh " + name + ": vertices[" + std::to_string(i) + "] is not finite";
      return false;
    }
  }
  out.kind = ShapeDesc::Kind::Mesh;
  // The description shares ownership of the mesh and does not copy it, so the geometry stays alive
  // as long as the description does.
  out.mesh = sharedMesh_;
  out.convex = convex_;
  return true;
}

}  // namespace vesk
