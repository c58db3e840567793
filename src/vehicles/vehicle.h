#pragma once
// The game's own drivable vehicle, a car or a motorcycle: one rigid body on a
// set of wheel colliders. It reads the movement input itself every frame and,
// while somebody drives it (IsOn), turns it into steer angles, motor and brake
// torques each physics step, keeps the speed under a limit, mirrors the wheel
// colliders onto the visible wheels and kills its driver in a hard frontal
// crash. A motorcycle also leans into turns and follows a ground-aligned pivot.
// Its helpers (overturn recovery, the anti-roll bar and the correction
// collider) live in vehicle_overturn.cpp; the driving step in vehicle_driving.cpp.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/raycast_hit.h"

namespace vesk {

class GameObject;
class MeshCollider;
class Rigidbody;
class ThirdPersonController;
class Transform;
class WheelCollider;

/// Kind of vehicle; the camera keeps a different driving distance for each.
enum class VehicleType : int {
  Car = 0,
  Motorcycle = 1,
};

class Vehicle : public Behaviour {
  VESK_COMPONENT(Vehicle, Behaviour)

 public:
  /// Registers the tuning fields and by-name methods with the type registry.
  static void Reflect(TypeBuilder<Vehicle>& t);

  /// The player character; found by type at start.
  Ref<ThirdPersonController> pl;
  /// Steering input of this frame, −1..1 (+ right); read from the input every frame.
  float _horizontal = 0;
  /// Throttle input of this frame, −1..1 (negative brakes and reverses); read every frame.
  float _vertical = 0;
  /// Brake held this frame; read every frame.
  bool _break = false;

  // ---- Vehicle Settings ----
  /// Car or motorcycle; scene data.
  VehicleType TypeOfVehicle = VehicleType::Car;
  /// Steering-wheel or handlebar model turned with the steer angle; optional scene data.
  Ref<GameObject> SteeringWheel;
  /// Speed limit, m/s; scene data.
  float MaxVelocity = 60;
  /// Motor torque per wheel at full throttle, N·m; scene data.
  float TorqueForce = 2000;
  /// Brake torque per wheel while braking, N·m; a quarter of it holds a vehicle nobody drives.
  float BreakForce = 8000;
  /// Brake torque per wheel at zero throttle, N·m, falling linearly to 0 at full throttle.
  float Friction = 200;
  /// Stiffness of the anti-roll bar between wheels 1 and 0, N per unit of travel difference.
  float AntiRoll = 50000;
  /// Steering rate, per second (the t of the steer easing is this × the step).
  float WheelRotationVelocity = 5;
  /// Steer angle at full steering input, degrees.
  float WheelAngleMax = 45;

  // ---- Motorcycle Settings ----
  /// Lean of a motorcycle at full steering input, degrees.
  float MotocycleAngleMax = 30;
  /// Motorcycles: a pivot following the ground under the vehicle; detached to the scene root at start.
  Ref<Transform> MotorcycleBodyPivot;
  /// Motorcycles: the lean transform under the pivot; its local roll is set to RotZ.
  Ref<Transform> MotorcycleRotZ;
  /// Current lean, degrees; written by the motorcycle control.
  float RotZ = 0;
  /// Kept for scene files; nothing reads it.
  float SmothRotZ = 0;
  /// Smoothed steer angle shown on SteeringWheel, degrees; written each step.
  float SmothSteeringWheel = 0;
  /// Kept for scene files; nothing reads it.
  float smoothYrotation = 0;

  // ---- IK and Player Settings ----
  /// The seat: where the driver is held; scene data.
  Ref<Transform> PlayerLocation;
  /// Left-hand target for the driver; scene data.
  Ref<Transform> LeftHandPositionIK;
  /// Right-hand target for the driver; scene data.
  Ref<Transform> RightHandPositionIK;
  /// Left-foot target for the driver; scene data.
  Ref<Transform> LeftFootPositionIK;
  /// Right-foot target for the driver; scene data.
  Ref<Transform> RightFootPositionIK;

  // ---- Physics Settings ----
  /// Apply the stick's control torques while driven, on the ground and in the air.
  bool AirControl = false;
  /// Strength of the control torques; scene data.
  float InAirForce = 0;
  /// Layers of the ground ray and of the overturn check box; scene data.
  LayerMask WhatIsGround;
  /// Its local position becomes the body's centre of mass; its position is the ground ray's origin.
  Ref<Transform> CenterOfMassPosition;
  /// The physics wheels; for a car entries 0 and 1 steer; for a motorcycle entry 0 is the front wheel.
  std::vector<Ref<WheelCollider>> WheelColliders;
  /// The visible wheel models, index for index with WheelColliders.
  std::vector<Ref<Transform>> Wheels;
  /// A hard frontal crash kills the driver.
  bool KillPlayerWhenHitsTooHard = false;
  /// Forward speed above which a crash kills, m/s.
  float VelocityToKillPLayer = 30;
  /// The vehicle's rigid body (the object must carry one); found at start.
  Ref<Rigidbody> rb;
  /// The last ground-ray hit (point, normal, collider); written every frame.
  RaycastHit hit;

  // ---- Overturned Check ----
  /// Run the overturn check every frame.
  bool CheckOverturned = false;
  /// Centre of the overturn check box in the vehicle's axes (x right, y up, z forward), metres.
  Vector3 OverturnedCheckOfsset;
  /// Half extents of the overturn check box, metres.
  Vector3 OverturnedCheckScale;
  /// The vehicle is being righted; written by the overturn check.
  bool IsOverturned = false;

  // ---- Vehicle Stats ----
  /// Somebody drives this vehicle; written every frame by entering and leaving.
  bool IsOn = false;
  /// The ground ray hit this frame.
  bool OnFloor = false;
  /// The motorcycle lean is steered; false over ground tagged "Loop".
  bool ControllRotation = false;

  // ---- Mesh Collider Correction ----
  /// Build the correction collider at start.
  bool GenerateOnStart = false;
  /// The visible body mesh object the correction collider copies; scene data.
  Ref<GameObject> VehicleMesh;
  /// The generated correction collider, or none.
  Ref<MeshCollider> MeshColliderCorrect;
  /// Scratch: position of the last wheel pose read.
  Vector3 pos;
  /// Scratch: rotation of the last wheel pose read.
  Quaternion rot = Quaternion::identity();

  /// Builds the correction collider: a non-convex copy of VehicleMesh at the scene root, on
  /// layer 12, that follows the body each step. Does nothing when one exists already.
  void GenerateMeshColliderCorrection();
  /// Turns collisions between every collider of `driver` (its capsule and limbs) and this
  /// vehicle's colliders off while it sits inside, and back on when it is out.
  void IgnoreDriverCollisions(const GameObject& driver, bool ignore);

 protected:
  void Start() override;
  /// Ground ray, overturn check, input, wheel models.
  void Update() override;
  /// Correction pose, then the motorcycle control or anti-roll bar, then the driving control.
  void FixedUpdate() override;
  /// What the frame did, for the play tally: the distance driven, the speed, a crash, the time overturned.
  void LateUpdate() override;
  /// A hard frontal crash kills the driver.
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void GroundRay(float dt);
  void ReadInput();
  void PlaceWheelModels();
  void ReleaseDeadDriver();
  void OverturnCheck(float dt);
  void AntiRollBar();
  void RefreshCorrectionPose();
  void DrivingControl(float fdt);
  void MotorcycleControl(float fdt);
  void PushOutOfGround();

  // Velocity of the body before this step's contacts: a crash is judged by the speed the
  // vehicle hit with, not the speed the impact left it.
  Vector3 velocityBeforeStep_;
  // Where the last frame left the vehicle, and how fast: the play tally counts what changed.
  Vector3 talliedPosition_;
  float talliedSpeed_ = 0;
};

}  // namespace vesk

VESK_ENUM(vesk::VehicleType, "Car", "Motorcycle")
