#pragma once
// A sphere collider: balls, bullets, probes.
#include "platform/physics/collider.h"

namespace vesk {

class SphereCollider : public Collider {
  VESK_COMPONENT(SphereCollider, Collider)

 public:
  SphereCollider() = default;
  static void Reflect(TypeBuilder<SphereCollider>& t);

  /// Middle of the sphere in the object's local space, metres.
  Vector3 center() const { return center_; }
  /// Moves the shape's centre (local metres); refused when not finite.
  void SetCenter(Vector3 c);
  /// Radius in metres (≥ 0), scaled by the largest axis of the object's scale.
  float radius() const { return radius_; }
  /// Changes the radius (metres); refused when negative or not finite.
  void SetRadius(float r);

  /// The shape for the physics world; false with `error` when a value is invalid.
  bool Describe(ShapeDesc& out, std::string& error) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace vesk
