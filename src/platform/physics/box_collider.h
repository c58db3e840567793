#pragma once
// A box collider: crates, walls, car bodies, trigger volumes.
#include "platform/physics/collider.h"

namespace vesk {

class BoxCollider : public Collider {
  VESK_COMPONENT(BoxCollider, Collider)

 public:
  BoxCollider() = default;
  static void Reflect(TypeBuilder<BoxCollider>& t);

  /// Middle of the box in the object's local space, metres.
  Vector3 center() const { return center_; }
  /// Moves the shape's centre (local metres); refused when not finite.
  void SetCenter(Vector3 c);
  /// Full size along the local axes, metres (each ≥ 0).
  Vector3 size() const { return size_; }
  /// Resizes the box (metres); refused when negative or not finite.
  void SetSize(Vector3 s);

  /// The shape for the physics world; false with `error` when a value is invalid.
  bool Describe(ShapeDesc& out, std::string& error) const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one;
};

}  // namespace vesk
