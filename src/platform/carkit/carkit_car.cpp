#include "platform/carkit/carkit_car.h"

#include "platform/core/register.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

VESK_REGISTER(CarkitCar)

Rigidbody* CarkitCar::rigid() const {
  return GetComponent<Rigidbody>();
}

}  // namespace vesk
