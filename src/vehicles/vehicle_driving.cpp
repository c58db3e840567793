// The vehicle's fixed-step driving: speed limit, brakes, steering and motor
// torque on every wheel, the control torques, and the motorcycle's lean and
// ground-following body pivot.
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody_constraints.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/vehicle.h"

namespace vesk {

void Vehicle::DrivingControl(float fdt) {
  Rigidbody* body = rb;
  if (!body) return;
  const Vector3 velocity = body->velocity();
  if (velocity.magnitude() > MaxVelocity) body->SetVelocity(velocity.normalized() * MaxVelocity);

  for (size_t i = 0; i < WheelColliders.size(); ++i) {
    WheelCollider* wheel = WheelColliders[i];
    if (!wheel) continue;
    wheel->GetWorldPose(pos, rot);
    if (!IsOn) {
      // Parked: held by a quarter of the brake, with no drive left on the axle.
      wheel->SetBrakeTorque(BreakForce * 0.25f);
      wheel->SetMotorTorque(0.0f);
      continue;
    }
    wheel->SetBrakeTorque(_break ? BreakForce : Friction - std::fabs(Friction * _vertical));
    if (TypeOfVehicle == VehicleType::Car) {
      if (i < 2) {
        // Small inputs let the wheels come back to centre four times faster.
        const float rate =
            std::fabs(_horizontal) > 0.2f ? WheelRotationVelocity : 4.0f * WheelRotationVelocity;
        wheel->SetSteerAngle(Mathf::Lerp(wheel->steerAngle(), WheelAngleMax * _horizontal, rate * fdt));
      }
      // No throttle is no drive: a released pedal (or Space let go) leaves only the friction
      // brake, so the car coasts to rest instead of pulling on with the last torque.
      wheel->SetMotorTorque(_vertical * TorqueForce);
    } else if (TypeOfVehicle == VehicleType::Motorcycle) {
      // The front wheel steers from its own angle, once per step, at the car's rate.
      if (i == 0)
        wheel->SetSteerAngle(
            Mathf::Lerp(wheel->steerAngle(), _horizontal * WheelAngleMax, WheelRotationVelocity * fdt));
      wheel->SetMotorTorque(TorqueForce * _vertical);
    }
    if (GameObject* steering = SteeringWheel) {
      SmothSteeringWheel = Mathf::Lerp(SmothSteeringWheel, wheel->steerAngle(), WheelRotationVelocity * fdt);
      Transform* st = steering->transform();
      const Vector3 e = st->localEulerAngles();
      st->SetLocalEulerAngles({e.x, SmothSteeringWheel, e.z});
    }
  }

  if (AirControl && IsOn) {
    const Transform* t = transform();
    body->AddTorque(t->up() * (_horizontal * 100.0f * InAirForce / 4.0f));
    body->AddTorque(t->right() * (_vertical * 100.0f * InAirForce));
  }
}

void Vehicle::MotorcycleControl(float fdt) {
  // A parked motorcycle stands as if on its stand: held upright like a ridden one with no
  // input, instead of falling over and being righted again and again.
  const float h = IsOn ? _horizontal : 0.0f;
  const float v = IsOn ? _vertical : 0.0f;
  Transform* pivot = MotorcycleBodyPivot;
  Transform* lean = MotorcycleRotZ;
  Rigidbody* body = rb;
  if (!pivot || !lean || !body) return;
  Transform* t = transform();

  if (ControllRotation) {
    const float moving = body->velocity().normalized().magnitude();
    float target = 0.0f;
    float rate = fdt * 6.0f;
    if (v > 0.0f && h != 0.0f) {
      target = -moving * h * MotocycleAngleMax;
      rate = fdt * 8.0f;
    } else if (v < 0.0f) {
      target = -0.5f * moving * h * MotocycleAngleMax;
      rate = fdt * 3.0f;
    }
    RotZ = Mathf::LerpAngle(RotZ, target, rate);
  } else {
    RotZ = 0.0f;
  }
  lean->SetLocalEulerAngles({0.0f, 0.0f, RotZ});

  const Quaternion q = pivot->rotation();
  if (OnFloor) {
    pivot->SetRotation(
        Quaternion::Slerp(q, Quaternion::FromToRotation(pivot->up(), hit.normal) * q, fdt * 5.0f));
    pivot->SetPosition(hit.point);
  } else {
    pivot->SetRotation(
        Quaternion::Slerp(q, Quaternion::FromToRotation(pivot->up(), Vector3::up) * q, fdt * 0.8f));
    pivot->SetPosition(t->position());
  }
  const Vector3 pe = pivot->eulerAngles();
  pivot->SetEulerAngles({pe.x, t->eulerAngles().y, pe.z});

  t->SetRotation(Quaternion::Slerp(t->rotation(), lean->rotation(), fdt * 3.0f));

  // On the ground the motorcycle does not roll of itself: the lean above sets its roll. The
  // lock is about its own forward axis, whichever way it heads (the body's axis locks are world
  // axes, so it is done here on the angular velocity).
  body->SetConstraints(RigidbodyConstraints::None);
  if (OnFloor) {
    body->SetAngularDrag(5.0f);
    const Vector3 forward = t->forward();
    const Vector3 w = body->angularVelocity();
    body->SetAngularVelocity(w - forward * Vector3::Dot(w, forward));
  } else {
    body->SetAngularDrag(1.0f);
  }
}

}  // namespace vesk
