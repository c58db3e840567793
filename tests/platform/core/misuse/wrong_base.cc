// Compiled by ctest, once as it stands (it must compile) and once with
// VESK_MISUSE (it must not): VESK_COMPONENT names the class's direct base.
#include "platform/core/component.h"

namespace vesk {

class Hover : public Behaviour {
  VESK_COMPONENT(Hover, Behaviour)
};

class Glide : public Hover {
#ifdef VESK_MISUSE
  VESK_COMPONENT(Glide, Behaviour)
#else
  VESK_COMPONENT(Glide, Hover)
#endif
};

}  // namespace vesk
