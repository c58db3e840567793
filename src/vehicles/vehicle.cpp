#include "vehicles/vehicle.h"

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(Vehicle)

void Vehicle::Reflect(TypeBuilder<Vehicle>& t) {
  t.Group("Vehicle Settings").Field("TypeOfVehicle", &Vehicle::TypeOfVehicle);
  t.Group("IK and Player Settings")
      .Field("LeftHandPositionIK", &Vehicle::LeftHandPositionIK)
      .Field("RightHandPositionIK", &Vehicle::RightHandPositionIK)
      .Field("LeftFootPositionIK", &Vehicle::LeftFootPositionIK)
      .Field("RightFootPositionIK", &Vehicle::RightFootPositionIK);
  t.Group("Vehicle Stats").Field("IsOn", &Vehicle::IsOn);
}

}  // namespace vesk
