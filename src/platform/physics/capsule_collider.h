#pragma once
// A capsule collider: characters and limbs.
#include "platform/physics/collider.h"

namespace vesk {

class CapsuleCollider : public Collider {
  VESK_COMPONENT(CapsuleCollider, Collider)

 public:
  CapsuleCollider() = default;
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

  /// Middle of the capsule in the object's local space, metres.
  Vector3 center() const { return center_; }
  /// Moves the shape's centre (local metres); refused when not finite.
  void SetCenter(Vector3 c);
  /// Radius of the caps, metres (≥ 0).
  float radius() const { return radius_; }
  /// Changes the radius (metres); refused when negative or not finite.
  void SetRadius(float r);
  /// Tip-to-tip length along the axis, metres (≥ 0; never shorter than the two caps).
  float height() const { return height_; }
  /// Changes the tip-to-tip height (metres); refused when negative or not finite.
  void SetHeight(float h);
  /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  /// Turns the capsule's axis (0, 1 or 2); other values are refused.
  void SetDirection(int axis);

  /// The shape for the physics world; false with `error` when a value is invalid.
  bool Describe(ShapeDesc& out, std::string& error) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace vesk
