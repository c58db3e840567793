#pragma once
// The game's own drivable vehicle, a car or a motorcycle. This is the part of
// its record that the camera rig reads while the player drives; the driving
// behaviour (steering, torques, leaning, crashes) and the rest of its tuning
// arrive with the vehicle work and grow this same class.
#include "platform/core/component.h"

namespace vesk {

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
};

}  // namespace vesk

VESK_ENUM(vesk::VehicleType, "Car", "Motorcycle")
