// The vehicle's data model, start-up, its per-frame work (ground ray, input,
// wheel models) and its crash.
#include "vehicles/vehicle.h"

#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/play_tally.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/query_trigger_interaction.h"
#include "platform/physics/ray.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "player/third_person_controller.h"
#include "player/vesk_input.h"
#include "vehicles/mesh_collider_correct.h"

namespace vesk {

namespace {
// A driven vehicle that loses this much speed in one frame hit something (the hardest brake takes
// off about 0.2 m/s a frame).
constexpr float kCrashSpeedLoss = 4.0f;
// More than this in one frame is a teleport (a script, a reset), not a drive.
constexpr float kTeleportStep = 10.0f;
}  // namespace

VESK_REGISTER(Vehicle)

void Vehicle::Reflect(TypeBuilder<Vehicle>& t) {
  t.Purpose(
      "The game's own car or motorcycle: driving, steering, crashes, overturn recovery and the driver's "
      "seat.");
  using V = Vehicle;
  t.Hidden(VESK_MEMBER(V, pl)).Hidden(VESK_MEMBER(V, _horizontal)).Hidden(VESK_MEMBER(V, _vertical));
  t.Hidden(VESK_MEMBER(V, _break));
  t.Group("Vehicle Settings")
      .Field(VESK_MEMBER(V, TypeOfVehicle))
      .Field(VESK_MEMBER(V, SteeringWheel))
      .Field(VESK_MEMBER(V, MaxVelocity))
      .Field(VESK_MEMBER(V, TorqueForce))
      .Field(VESK_MEMBER(V, BreakForce))
      .Field(VESK_MEMBER(V, Friction))
      .Field(VESK_MEMBER(V, AntiRoll))
      .Field(VESK_MEMBER(V, WheelRotationVelocity))
      .Unit("per second")
      .Field(VESK_MEMBER(V, WheelAngleMax))
      .Unit("degrees");
  t.Group("Motorcycle Settings")
      .Field(VESK_MEMBER(V, MotocycleAngleMax))
      .Unit("degrees")
      .Field(VESK_MEMBER(V, MotorcycleBodyPivot))
      .Field(VESK_MEMBER(V, MotorcycleRotZ))
      .Field(VESK_MEMBER(V, RotZ))
      .Field(VESK_MEMBER(V, SmothRotZ))
      .Field(VESK_MEMBER(V, SmothSteeringWheel))
      .Field(VESK_MEMBER(V, smoothYrotation));
  t.Group("IK and Player Settings")
      .Field(VESK_MEMBER(V, PlayerLocation))
      .Field(VESK_MEMBER(V, LeftHandPositionIK))
      .Field(VESK_MEMBER(V, RightHandPositionIK))
      .Field(VESK_MEMBER(V, LeftFootPositionIK))
      .Field(VESK_MEMBER(V, RightFootPositionIK));
  t.Group("Physics Settings")
      .Field(VESK_MEMBER(V, AirControl))
      .Field(VESK_MEMBER(V, InAirForce))
      .Field(VESK_MEMBER(V, WhatIsGround))
      .Field(VESK_MEMBER(V, CenterOfMassPosition))
      .Field(VESK_MEMBER(V, WheelColliders))
      .Field(VESK_MEMBER(V, Wheels))
      .Field(VESK_MEMBER(V, KillPlayerWhenHitsTooHard))
      .Field(VESK_MEMBER(V, VelocityToKillPLayer))
      .Hidden(VESK_MEMBER(V, rb))
      .Hidden(VESK_MEMBER(V, hit));
  t.Group("Overturned Check")
      .Field(VESK_MEMBER(V, CheckOverturned))
      .Field(VESK_MEMBER(V, OverturnedCheckOfsset))
      .Field(VESK_MEMBER(V, OverturnedCheckScale))
      .Field(VESK_MEMBER(V, IsOverturned));
  t.Group("Vehicle Stats")
      .Field(VESK_MEMBER(V, IsOn))
      .Field(VESK_MEMBER(V, OnFloor))
      .Field(VESK_MEMBER(V, ControllRotation));
  t.Group("Mesh Collider Correction")
      .Field(VESK_MEMBER(V, GenerateOnStart))
      .Field(VESK_MEMBER(V, VehicleMesh))
      .Field(VESK_MEMBER(V, MeshColliderCorrect))
      .Hidden(VESK_MEMBER(V, pos))
      .Hidden(VESK_MEMBER(V, rot));
  t.Method(VESK_MEMBER(V, GenerateMeshColliderCorrection));
}

void Vehicle::Start() {
  pl = FindObjectOfType<ThirdPersonController>();
  rb = GetComponent<Rigidbody>();
  if (Rigidbody* body = rb; body && CenterOfMassPosition)
    body->SetCenterOfMass(CenterOfMassPosition->localPosition());
  if (TypeOfVehicle == VehicleType::Motorcycle)
    if (Transform* pivot = MotorcycleBodyPivot) pivot->SetParent(nullptr, true);
  if (GenerateOnStart) GenerateMeshColliderCorrection();
  talliedPosition_ = transform()->position();
  talliedSpeed_ = rb ? rb->speed() : 0.0f;
  if (PlayTally* tally = PlayTally::Current()) ++tally->driving.vehicles;
}

void Vehicle::LateUpdate() {
  PlayTally* tally = PlayTally::Current();
  if (!tally) return;
  PlayTally::Driving& d = tally->driving;
  const float speed = rb ? rb->speed() : 0.0f;
  const Vector3 p = transform()->position();
  if (IsOn) {
    const float step = (p - talliedPosition_).magnitude();
    if (step < kTeleportStep) d.metres += static_cast<double>(step);
    if (speed > d.topSpeed) d.topSpeed = speed;
    if (talliedSpeed_ - speed > kCrashSpeedLoss) ++d.crashes;
  }
  if (IsOverturned) d.overturnedSeconds += static_cast<double>(Time::deltaTime());
  talliedPosition_ = p;
  talliedSpeed_ = speed;
}

void Vehicle::Update() {
  const float dt = Time::deltaTime();
  GroundRay(dt);
  OverturnCheck(dt);
  ReadInput();
  PlaceWheelModels();
  ReleaseDeadDriver();
}

void Vehicle::GroundRay(float dt) {
  Transform* t = transform();
  const Vector3 origin = CenterOfMassPosition ? CenterOfMassPosition->position() : t->position();
  // The ray follows the vehicle's own down axis, not gravity. A vehicle lying on its roof casts it
  // at the sky and normally counts as airborne, although it touches the ground.
  if (Physics::Raycast(origin, -t->up(), hit, 5.0f, WhatIsGround.value)) {
    OnFloor = true;
    ControllRotation = !hit.collider || !hit.gameObject()->CompareTag("Loop");
    return;
  }
  // Nothing within 5 m below: a vehicle in the air slowly turns its wheels back down.
  ControllRotation = true;
  const Quaternion q = t->rotation();
  // The target keeps the heading and removes only the tilt. The step scales with frame time: at 60
  // frames per second t is about 0.0033, which takes away roughly 18% of the tilt in a second.
  t->SetRotation(Quaternion::Lerp(q, Quaternion::FromToRotation(t->up(), Vector3::up) * q, dt * 0.2f));
  OnFloor = false;
}

void Vehicle::ReadInput() {
  _horizontal = VeskInput::GetAxis(VeskInput::Axis::MoveHorizontal);
  // The jump button is full throttle and overrides the stick, so holding it while pulling back
  // still gives 1. Input is read for parked vehicles too; DrivingControl and MotorcycleControl
  // ignore it while IsOn is false.
  _vertical = VeskInput::GetButton(VeskInput::Buttons::JumpButton)
                  ? 1.0f
                  : VeskInput::GetAxis(VeskInput::Axis::MoveVertical);
  _break = VeskInput::GetButton(VeskInput::Buttons::NextWeaponButton) || Input::GetKey(KeyCode::Space);
}

void Vehicle::PlaceWheelModels() {
  // The shorter list sets the bound: four colliders with two models place only wheels 0 and 1. An
  // empty slot is skipped without shifting the pairs after it.
  const size_t n = WheelColliders.size() < Wheels.size() ? WheelColliders.size() : Wheels.size();
  for (size_t i = 0; i < n; ++i) {
    WheelCollider* wheel = WheelColliders[i];
    Transform* model = Wheels[i];
    if (!wheel || !model) continue;
    wheel->GetWorldPose(pos, rot);
    model->SetPositionAndRotation(pos, rot);
  }
}

// The character's death freeze stops its driving routine, which would leave this vehicle
// switched on and reading the stick, with the dead body's collider turned solid inside
// the cab. The vehicle lets its dead driver go: it switches off and puts the body down
// beside the seat, where a living driver steps out.
void Vehicle::ReleaseDeadDriver() {
  ThirdPersonController* driver = pl;
  // Each vehicle finds the character at start, so the VehicleInArea test picks out the one it
  // actually sits in. Clearing IsOn below also ends the work: the next frame returns here instead
  // of moving the body again.
  if (!IsOn || !driver || !driver->IsDead || driver->VehicleInArea.get() != this) return;
  IsOn = false;
  // The same distances as in DriveControl, taken along the character's own right axis: with that
  // axis on world x and a car at x = 10, the body lands at x = 8.8.
  const float side = TypeOfVehicle == VehicleType::Car ? 1.2f : 0.5f;
  Transform* body = driver->transform();
  body->SetPosition(transform()->position() - body->right() * side);
  IgnoreDriverCollisions(*driver->gameObject(), false);
}

// Solid colliders only: the entry area (a trigger) keeps seeing the character.
void Vehicle::IgnoreDriverCollisions(const GameObject& driver, bool ignore) {
  const std::vector<Collider*> own = GetComponentsInChildren<Collider>(true);
  for (Collider* theirs : driver.GetComponentsInChildren<Collider>(true)) {
    // Each driver collider is paired with each vehicle collider. The filter runs again on leaving,
    // so a collider must keep its trigger and enabled state in between, or its pairs are not
    // restored.
    for (Collider* mine : own)
      if (!mine->isTrigger() && mine->enabled()) Physics::IgnoreCollision(theirs, mine, ignore);
  }
}

void Vehicle::FixedUpdate() {
  PushOutOfGround();
  RefreshCorrectionPose();
  const float fdt = Time::fixedDeltaTime();
  switch (TypeOfVehicle) {
    case VehicleType::Motorcycle:
      MotorcycleControl(fdt);
      DrivingControl(fdt);
      break;
    case VehicleType::Car:
      AntiRollBar();
      DrivingControl(fdt);
      break;
  }
  if (Rigidbody* body = rb) velocityBeforeStep_ = body->velocity();
}

void Vehicle::PushOutOfGround() {
  // A vehicle driven or dropped so hard that its centre ends inside the ground (deeper than its
  // wheels can reach) is lifted back onto the surface above it, standing on its wheels.
  Transform* com = CenterOfMassPosition;
  Rigidbody* body = rb;
  if (!com || !body || WhatIsGround.value == 0) return;
  const Vector3 centre = com->position();
  for (Collider* ground :
       Physics::OverlapSphere(centre, 0.01f, WhatIsGround.value, QueryTriggerInteraction::Ignore)) {
    if (ground->attachedRigidbody() == body) continue;
    const float above = ground->bounds().max().y + 0.1f;
    RaycastHit top;
    if (!ground->Raycast(Ray({centre.x, above, centre.z}, Vector3::down), top, above - centre.y + 0.1f))
      continue;
    // How high the centre rides over the ground with the wheels at their rest point.
    const Vector3 up = transform()->up();
    float clearance = 0;
    for (const Ref<WheelCollider>& w : WheelColliders) {
      const WheelCollider* wheel = w;
      if (!wheel) continue;
      const float rest = wheel->suspensionDistance() * (1.0f - wheel->suspensionSpring().targetPosition);
      clearance = Mathf::Max(
          clearance, Vector3::Dot(centre - wheel->transform()->TransformPoint(wheel->center()), up) + rest +
                         wheel->radius());
    }
    transform()->SetPosition(transform()->position() + Vector3::up * (top.point.y + clearance - centre.y));
    Vector3 v = body->velocity();
    if (v.y < 0) v.y = 0;
    body->SetVelocity(v);
    return;
  }
}

void Vehicle::OnCollisionEnter(const Collision& /*collision*/) {
  ThirdPersonController* driver = pl;
  if (!IsOn || !KillPlayerWhenHitsTooHard || !driver) return;
  // Only speed along the nose counts: 40 m/s at 60 degrees to it gives 20, below the default limit
  // of 30, and reversing gives a negative value. The side that was struck is not looked at.
  const float forwardSpeed = transform()->InverseTransformDirection(velocityBeforeStep_).z;
  if (forwardSpeed > VelocityToKillPLayer) driver->Health = 0;
}

}  // namespace vesk
