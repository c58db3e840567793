#pragma once
// Foot placement on uneven ground, on the player character. The character
// switches its modes every frame: the feet fade out while airborne, driving,
// dead or rolling, and the body is not lowered while crouching or airborne.
#include "platform/core/component.h"

namespace vesk {

class VeskFootPlacement : public Behaviour {
  VESK_COMPONENT(VeskFootPlacement, Behaviour)

 public:
  /// Registers the fields with the type registry.
  static void Reflect(TypeBuilder<VeskFootPlacement>& t);

  /// Body lowering is blocked; set by the character when it leaves the ground.
  bool BlockBodyPositioning = false;
  /// Foot IK wanted: the feet fade in (true) or out (false); written by the character each frame.
  bool SmoothIKTransition = true;
  /// Lower the body toward the lower foot; written by the character each frame.
  bool EnableDynamicBodyPlacing = true;
};

}  // namespace vesk
