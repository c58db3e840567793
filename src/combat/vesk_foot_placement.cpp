#include "combat/vesk_foot_placement.h"

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(VeskFootPlacement)

void VeskFootPlacement::Reflect(TypeBuilder<VeskFootPlacement>& t) {
  using F = VeskFootPlacement;
  t.Field("BlockBodyPositioning", &F::BlockBodyPositioning)
      .Field("SmoothIKTransition", &F::SmoothIKTransition)
      .Field("EnableDynamicBodyPlacing", &F::EnableDynamicBodyPlacing);
}

}  // namespace vesk
