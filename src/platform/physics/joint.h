#pragma once
// Base of the joints that tie a rigid body to another one (or to the world
// when connectedBody is empty): ragdoll hinges and shoulders, welds.
#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace vesk {

class Rigidbody;

namespace detail {
struct JointState;
class PhysicsWorldImpl;
}  // namespace detail

class Joint : public Component {
  VESK_COMPONENT(Joint, Component)

 public:
  ~Joint() override;
  static void Reflect(TypeBuilder<Joint>& t);

  /// The other body; none ties this body to the world.
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  /// Ties the joint to another body (null: to the world); rebuilt at the next step.
  void SetConnectedBody(Rigidbody* body);
  /// Pivot in this object's local space, metres.
  Vector3 anchor() const { return anchor_; }
  /// Moves the pivot (local metres); refused when not finite.
  void SetAnchor(Vector3 a);
  /// Main axis in this object's local space (hinge axis, twist axis).
  Vector3 axis() const { return axis_; }
  /// Changes the main axis (local); a zero axis is refused.
  void SetAxis(Vector3 a);
  /// Whether the two joined bodies collide with each other (off by default).
  bool enableCollision() const { return enableCollision_; }
  /// Lets the two joined bodies collide (or not).
  void SetEnableCollision(bool on);
  /// Force and torque that break the joint (infinite by default); a broken joint is destroyed.
  float breakForce() const { return breakForce_; }
  /// Force that breaks the joint, newtons (≥ 0).
  void SetBreakForce(float newtons);
  /// Torque that breaks the joint, N·m (infinite by default).
  float breakTorque() const { return breakTorque_; }
  /// Torque that breaks the joint, N·m (≥ 0).
  void SetBreakTorque(float nm);

  /// The Rigidbody this joint sits on.
  Rigidbody* body() const;

 protected:
  Joint() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// Rebuilds the constraint after a setting changed.
  void Changed();
  detail::JointState* state_ = nullptr;

 private:
  friend class detail::PhysicsWorldImpl;
  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_;
  Vector3 axis_ = Vector3::right;
  bool enableCollision_ = false;
  float breakForce_ = 1e30f;
  float breakTorque_ = 1e30f;
};

}  // namespace vesk
