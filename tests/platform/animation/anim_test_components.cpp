#include "anim_fixture.h"
#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(AnimProbe)
VESK_REGISTER(FootstepListener)

void AnimProbe::Reflect(TypeBuilder<AnimProbe>& t) {
  t.Method("footstep", &AnimProbe::footstep);
  t.Method("hit", &AnimProbe::hit);
  t.Method("land", &AnimProbe::land);
}

void FootstepListener::Reflect(TypeBuilder<FootstepListener>& t) {
  t.Method("footstep", &FootstepListener::footstep);
}

}  // namespace vesk
