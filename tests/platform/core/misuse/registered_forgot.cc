// Compiled by ctest, once as it stands (it must compile) and once with
// VESK_MISUSE (it must not): registering a class that forgot VESK_COMPONENT.
#include "platform/core/register.h"

namespace vesk {

class Hover : public Behaviour {
  VESK_COMPONENT(Hover, Behaviour)
};
VESK_REGISTER(Hover)

#ifdef VESK_MISUSE
class Forgot : public Hover {
 public:
  static const TypeInfo& StaticType();
};
#else
class Forgot : public Hover {
  VESK_COMPONENT(Forgot, Hover)
};
#endif
VESK_REGISTER(Forgot)

}  // namespace vesk
