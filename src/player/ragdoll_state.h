#pragma once
// The states of the character's ragdoll: animated, lying as a ragdoll,
// about to get up (waiting, if the body moves again, until it rests), and
// fading from the ragdoll pose into the get-up animation.
#include "platform/core/reflect.h"

namespace vesk {

/// Where the ragdoll controller is between animation and physics.
enum class RagdollState : int {
  Animated = 0,
  WaitStablePosition = 1,
  Ragdolled = 2,
  BlendToAnim = 3,
};

}  // namespace vesk

VESK_ENUM(vesk::RagdollState, "Animated", "WaitStablePosition", "Ragdolled", "BlendToAnim")
