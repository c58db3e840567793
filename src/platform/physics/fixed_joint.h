#pragma once
// Welds two bodies together at their current relative pose.
#include "platform/physics/joint.h"

namespace vesk {

class FixedJoint : public Joint {
  VESK_COMPONENT(FixedJoint, Joint)

 public:
  FixedJoint() = default;
  static void Reflect(TypeBuilder<FixedJoint>& t);
};

}  // namespace vesk
