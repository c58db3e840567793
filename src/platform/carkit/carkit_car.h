#pragma once
// A drivable car of the car physics package, as the game sees it: an object
// with a rigid body that the package moves. The package's driving model
// (engine, wheels, driver inputs) grows this class; the game relies only on
// the car's transform and its rigid body.
#include "platform/core/component.h"

namespace vesk {

class Rigidbody;

class CarkitCar : public Behaviour {
  VESK_COMPONENT(CarkitCar, Behaviour)

 public:
  /// The car's rigid body (on the car's own object); null when the object has none.
  Rigidbody* rigid() const;
};

}  // namespace vesk
