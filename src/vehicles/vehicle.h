#pragma once
// The game's own drivable vehicle, a car or a motorcycle: its kind, whether
// somebody drives it, and the targets the driver's hands and feet hold.
#include "platform/core/component.h"

namespace vesk {

class Transform;

/// Kind of vehicle; the camera keeps a different driving distance for each.
enum class VehicleType : int {
  Car = 0,
  Motorcycle = 1,
};

class Vehicle : public Behaviour {
  VESK_COMPONENT(Vehicle, Behaviour)

 public:
  /// Registers the tuning fields with the type registry.
  static void Reflect(TypeBuilder<Vehicle>& t);

  // ---- Vehicle Settings ----
  /// Car or motorcycle; scene data.
  VehicleType TypeOfVehicle = VehicleType::Car;

  // ---- IK and Player Settings ----
  /// Left-hand target for the driver; scene data.
  Ref<Transform> LeftHandPositionIK;
  /// Right-hand target for the driver; scene data.
  Ref<Transform> RightHandPositionIK;
  /// Left-foot target for the driver; scene data.
  Ref<Transform> LeftFootPositionIK;
  /// Right-foot target for the driver; scene data.
  Ref<Transform> RightFootPositionIK;

  // ---- Vehicle Stats ----
  /// Somebody drives this vehicle; written every frame by entering and leaving.
  bool IsOn = false;
};

}  // namespace vesk

VESK_ENUM(vesk::VehicleType, "Car", "Motorcycle")
