// Compiled by ctest, once as it stands (it must compile) and once with
// VESK_MISUSE (it must not): a component class without its own
// VESK_COMPONENT cannot be added to an object.
#include "platform/core/component.h"

namespace vesk {

class Hover : public Behaviour {
  VESK_COMPONENT(Hover, Behaviour)
};

#ifdef VESK_MISUSE
class Forgot : public Hover {};
#else
class Forgot : public Hover {
  VESK_COMPONENT(Forgot, Hover)
};
#endif

Forgot* Add(GameObject& go) {
  return go.AddComponent<Forgot>();
}

}  // namespace vesk
