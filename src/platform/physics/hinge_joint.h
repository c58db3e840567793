#pragma once
// A hinge: rotation about one axis only, optionally within angle limits (knees, elbows, doors).
#include "platform/physics/joint.h"
#include "platform/physics/joint_limits.h"

namespace vesk {

class HingeJoint : public Joint {
  VESK_COMPONENT(HingeJoint, Joint)

 public:
  HingeJoint() = default;
  static void Reflect(TypeBuilder<HingeJoint>& t);

  /// Whether `limits` apply.
  bool useLimits() const { return useLimits_; }
  /// Switches the angle limits on or off.
  void SetUseLimits(bool on);
  /// Allowed angle range about the axis, degrees.
  const JointLimits& limits() const { return limits_; }
  /// Sets the angle range, degrees; refused when min exceeds max.
  void SetLimits(const JointLimits& l);
  /// Current angle about the axis, degrees (0 where the joint was built).
  float angle() const;

 private:
  bool useLimits_ = false;
  JointLimits limits_;
};

}  // namespace vesk
