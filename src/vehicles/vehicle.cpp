#include "vehicles/vehicle.h"

#include "platform/core/register.h"

namespace vesk {

VESK_REGISTER(Vehicle)

void Vehicle::Reflect(TypeBuilder<Vehicle>& t) {
  t.Group("Vehicle Settings").Field(VESK_MEMBER(Vehicle, TypeOfVehicle));
  t.Group("IK and Player Settings")
      .Field(VESK_MEMBER(Vehicle, LeftHandPositionIK))
      .Field(VESK_MEMBER(Vehicle, RightHandPositionIK))
      .Field(VESK_MEMBER(Vehicle, LeftFootPositionIK))
      .Field(VESK_MEMBER(Vehicle, RightFootPositionIK));
  t.Group("Vehicle Stats").Field(VESK_MEMBER(Vehicle, IsOn));
}

}  // namespace vesk
