// Compiled by ctest, once as it stands (it must compile) and once with
// VESK_MISUSE (it must not): the base VESK_COMPONENT names is itself a
// registered component class.
#include "platform/core/component.h"

namespace vesk {

#ifdef VESK_MISUSE
class Helper : public Behaviour {};
#else
class Helper : public Behaviour {
  VESK_COMPONENT(Helper, Behaviour)
};
#endif

class Glide : public Helper {
  VESK_COMPONENT(Glide, Helper)
};

}  // namespace vesk
