#include "vehicles/vehicle.h"

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(Vehicle)

void Vehicle::Reflect(TypeBuilder<Vehicle>& t) {
  t.Group("Vehicle Settings").Field("TypeOfVehicle", &Vehicle::TypeOfVehicle);
}

}  // namespace vesk
