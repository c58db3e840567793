/*
 * Registers the two event receivers of the animation tests and exposes their methods by name, so
 * that clip events can reach them.
 */
#include "anim_fixture.h"
#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(AnimProbe)
VESK_REGISTER(FootstepListener)

void AnimProbe::Reflect(TypeBuilder<AnimProbe>& t) {
  t.Method(VESK_MEMBER(AnimProbe, footstep));
  t.Method(VESK_MEMBER(AnimProbe, hit));
  t.Method(VESK_MEMBER(AnimProbe, land));
}

void FootstepListener::Reflect(TypeBuilder<FootstepListener>& t) {
  t.Method(VESK_MEMBER(FootstepListener, footstep));
}

}  // namespace vesk
