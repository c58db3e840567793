/*
 * Puts the car followed by the camera rig in Player onto this object's position and rotation, at
 * rest; without a rig or a followed car it does nothing.
 */
#include "shell/telport_to_this.h"

#include <vector>

#include "platform/carkit/carkit_camera.h"
#include "platform/carkit/carkit_car.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

VESK_REGISTER(TelportToThis)

void TelportToThis::Reflect(TypeBuilder<TelportToThis>& t) {
  t.Purpose(
      "Moves the car the car package's camera follows onto this object's place, with its motion cleared.");
  t.Field(VESK_MEMBER(TelportToThis, Player));
  t.Method(VESK_MEMBER(TelportToThis, Telport));
}

void TelportToThis::Telport() {
  CarkitCamera* rig = Player;
  if (!rig) return;
  CarkitCar* car = rig->playerCar;
  if (!car) return;
  const Vector3 position = transform()->position();
  const Quaternion rotation = transform()->rotation();
  if (Rigidbody* body = car->rigid()) {
    body->ResetInertiaTensor();
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);
    // Through the body, so the car is there at once (queries included), not after the next step.
    body->SetPosition(position);
    body->SetRotation(rotation);
  }
  // Written as well as the body, so the transform agrees with it straight away; for a car without
  // a rigid body this is the only move made.
  car->transform()->SetPositionAndRotation(position, rotation);
}

}  // namespace vesk
