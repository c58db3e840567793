#pragma once
// A ball joint with a twist range about `axis` and swing ranges about
// `swingAxis` and the third axis (hips, shoulders, neck of a ragdoll).
#include "platform/physics/joint.h"
#include "platform/physics/soft_joint_limit.h"

namespace vesk {

class CharacterJoint : public Joint {
  VESK_COMPONENT(CharacterJoint, Joint)

 public:
  CharacterJoint() = default;
  static void Reflect(TypeBuilder<CharacterJoint>& t);

  /// Second axis of the joint frame, local space; swing1 turns about it.
  Vector3 swingAxis() const { return swingAxis_; }
  /// Changes the swing axis (local); a zero axis is refused.
  void SetSwingAxis(Vector3 a);
  /// Twist range about `axis`, degrees (the wider of the two sides is used both ways).
  const SoftJointLimit& lowTwistLimit() const { return lowTwistLimit_; }
  /// Upper twist limit, degrees.
  const SoftJointLimit& highTwistLimit() const { return highTwistLimit_; }
  /// Sets both twist limits, degrees; the joint is rebuilt.
  void SetTwistLimits(const SoftJointLimit& low, const SoftJointLimit& high);
  /// Swing ranges about swingAxis and about the third axis, degrees.
  const SoftJointLimit& swing1Limit() const { return swing1Limit_; }
  /// Swing range about the third axis, degrees.
  const SoftJointLimit& swing2Limit() const { return swing2Limit_; }
  /// Sets both swing ranges, degrees; the joint is rebuilt.
  void SetSwingLimits(const SoftJointLimit& swing1, const SoftJointLimit& swing2);

 private:
  Vector3 swingAxis_ = Vector3::up;
  SoftJointLimit lowTwistLimit_{-20.0f, 0.0f};
  SoftJointLimit highTwistLimit_{70.0f, 0.0f};
  SoftJointLimit swing1Limit_{40.0f, 0.0f};
  SoftJointLimit swing2Limit_{40.0f, 0.0f};
};

}  // namespace vesk
