#pragma once
// A ray-cast wheel with suspension and tyre friction, on the rigid body it
// belongs to. Each physics step it probes the ground along its suspension,
// pushes the body up with the spring and damper, and grips the road with its
// friction curves. Motor and brake torques spin and stop the wheel; both apply
// when set together.
#include <memory>
#include <string>

#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint_spring.h"
#include "platform/physics/wheel_friction_curve.h"
#include "platform/physics/wheel_hit.h"

namespace vesk {

namespace detail {
struct WheelState;
}

class WheelCollider : public Collider {
  VESK_COMPONENT(WheelCollider, Collider)

 public:
  WheelCollider();
  static void Reflect(TypeBuilder<WheelCollider>& t);
  /// The wheel's ray: from the suspension's top down its travel and the tyre's radius, and the tyre.
  void OnDrawGizmos(DebugDraw& draw) const override;

  /// Top of the suspension in the object's local space, metres.
  Vector3 center() const { return center_; }
  /// Moves the suspension top (local metres); refused when not finite.
  void SetCenter(Vector3 c);
  /// Tyre radius, metres (> 0).
  float radius() const { return radius_; }
  /// Changes the radius (metres); refused when negative or not finite.
  void SetRadius(float r);
  /// Travel of the suspension below `center`, metres (≥ 0).
  float suspensionDistance() const { return suspensionDistance_; }
  /// Changes the suspension travel, metres (≥ 0).
  void SetSuspensionDistance(float d);
  /// Spring (N/m), damper (N·s/m) and rest point (0 extended .. 1 compressed) of the suspension.
  const JointSpring& suspensionSpring() const { return suspensionSpring_; }
  /// Changes spring and damper (≥ 0) and the rest point (clamped to 0..1).
  void SetSuspensionSpring(const JointSpring& s);
  /// Mass of the wheel, kg (> 0): its spin inertia is ½·mass·radius².
  float mass() const { return mass_; }
  /// Changes the wheel's mass, kg; zero, negative or non-finite values are refused.
  void SetMass(float kg);
  /// Damping of the free spin, N·m·s per rad.
  float wheelDampingRate() const { return wheelDampingRate_; }
  /// Changes the spin damping (≥ 0).
  void SetWheelDampingRate(float rate);
  /// Grip along the rolling direction and across it.
  const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
  /// Replaces the rolling-direction grip curve.
  void SetForwardFriction(const WheelFrictionCurve& c);
  /// Grip across the tyre.
  const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
  /// Replaces the sideways grip curve.
  void SetSidewaysFriction(const WheelFrictionCurve& c);

  /// Drive torque on the axle, N·m (positive drives forward); written by the vehicle each step.
  float motorTorque() const { return motorTorque_; }
  /// Sets the drive torque, N·m; non-finite values are refused.
  void SetMotorTorque(float nm);
  /// Brake torque, N·m (≥ 0); applies together with any motor torque.
  float brakeTorque() const { return brakeTorque_; }
  /// Sets the brake torque, N·m; negative or non-finite values are refused.
  void SetBrakeTorque(float nm);
  /// Steer angle about the body's up axis, degrees (positive turns right).
  float steerAngle() const { return steerAngle_; }
  /// Sets the steer angle, degrees; non-finite values are refused.
  void SetSteerAngle(float degrees);

  /// True when the tyre touched the ground in the last step.
  bool isGrounded() const;
  /// The last step's ground contact; false (and `hit` left alone) when airborne.
  bool GetGroundHit(WheelHit& hit) const;
  /// The wheel's visual pose: suspension travel, steer and spin applied.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  /// Spin speed, revolutions per minute.
  float rpm() const;
  /// Share of the body's mass this wheel carries, kg (computed from the wheel layout).
  float sprungMass() const;
  /// Current suspension extension, metres (0 compressed .. suspensionDistance).
  float suspensionLength() const;

  /// A wheel has no collision shape of its own; false with `error` when its values are invalid.
  bool Describe(ShapeDesc& out, std::string& error) const override;
  /// Engine side: the wheel's simulation state (always present).
  detail::WheelState& wheelState() const { return *wheel_; }

 private:
  bool Finite(const char* field, float v, float minimum) const;

  Vector3 center_;
  float radius_ = 0.5f;
  float suspensionDistance_ = 0.3f;
  JointSpring suspensionSpring_{35000.0f, 4500.0f, 0.5f};
  float mass_ = 20.0f;
  float wheelDampingRate_ = 0.25f;
  WheelFrictionCurve forwardFriction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque_ = 0;
  float brakeTorque_ = 0;
  float steerAngle_ = 0;
  std::shared_ptr<detail::WheelState> wheel_;
};

}  // namespace vesk
