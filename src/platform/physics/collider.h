#pragma once
// Base of every collider. A collider belongs to the nearest Rigidbody on its
// object or above it (several colliders make one compound body); without
// one it is static. A trigger reports overlaps instead of pushing back.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/bounds.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/ray.h"
#include "platform/physics/raycast_hit.h"

namespace vesk {

class Mesh;
class Rigidbody;

namespace detail {
struct ColliderState;
class PhysicsWorldImpl;
}  // namespace detail

/// The shape a collider stands for, in its object's local space (before scale).
struct ShapeDesc {
  enum class Kind { None, Box, Sphere, Capsule, Mesh };
  /// Which primitive (None: no collision shape, as for wheels).
  Kind kind = Kind::None;
  /// Middle of the shape in the object's local space, metres.
  Vector3 center;
  /// Box: full size; metres.
  Vector3 size;
  /// Sphere, capsule and wheel radius, metres.
  float radius = 0;
  /// Capsule: full height including the caps; metres.
  float height = 0;
  /// Capsule axis: 0 = x, 1 = y, 2 = z.
  int direction = 1;
  /// Mesh: the triangles (validated) and whether their hull is used.
  std::shared_ptr<const Mesh> mesh;
  /// Mesh: use the convex hull.
  bool convex = false;
};

class Collider : public Behaviour {
  VESK_COMPONENT(Collider, Behaviour)

 public:
  ~Collider() override;
  static void Reflect(TypeBuilder<Collider>& t);

  /// A trigger reports OnTriggerEnter/Stay/Exit and is passed through; switchable at run time.
  bool isTrigger() const { return isTrigger_; }
  /// Turns the collider into a trigger or back; current contacts end first.
  void SetIsTrigger(bool trigger);
  /// Friction and bounciness of the surface.
  const PhysicMaterial& material() const { return material_; }
  /// Changes friction and bounciness; negative or non-finite values are refused.
  void SetMaterial(const PhysicMaterial& m);

  /// The body this collider moves with; null when static (or not in a running scene).
  Rigidbody* attachedRigidbody() const;
  /// World-space box around the collider (empty at the object's position when not in the world).
  Bounds bounds() const;
  /// The point on or inside the collider nearest to a world point (the point itself when inside).
  Vector3 ClosestPoint(Vector3 position) const;
  /// Casts a ray against this collider only; the nearest hit within maxDistance.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  /// What this collider's shape is; false with `error` when its values are invalid.
  virtual bool Describe(ShapeDesc& out, std::string& error) const = 0;
  /// The shape as a wireframe: solid colliders in one colour, triggers in another.
  void OnDrawGizmos(DebugDraw& draw) const override;
  /// Engine side: the record while it is in a running world.
  detail::ColliderState* colliderState() const { return state_; }

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLayerChanged() override;
  void OnParentChanged() override;
  /// Subclasses call this after a shape value changed at run time.
  void ShapeChanged();
  /// Logs the standard refusal for a bad value and returns false.
  bool Refuse(const char* field, const std::string& value, const char* rule) const;
  detail::PhysicsWorldImpl* World() const;

 private:
  friend class detail::PhysicsWorldImpl;
  bool isTrigger_ = false;
  PhysicMaterial material_;
  detail::ColliderState* state_ = nullptr;
};

}  // namespace vesk
