#pragma once
// A drivable car of the car package: a rigid body on the engine's wheel
// colliders (each carried by a CarkitWheel). Outside code (the touch panel,
// a pad reader, a script) writes the driver's inputs — gas, brake, steer,
// handbrake, boost — and the car turns them into drive, brake and steer on its
// wheels every physics step. Its handling (steer angles, driving helpers)
// follows the package's behaviour setting when told to re-apply it. Its
// paint and headlights are parts the garage recolours; the player's car takes
// the garage's stored set-up when its scene starts.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace vesk {

class CarkitWheel;
class Light;
class MeshRenderer;
class Rigidbody;

class CarkitCar : public Behaviour {
  VESK_COMPONENT(CarkitCar, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarkitCar>& t);

  /// The car's rigid body (on the car's own object); null when the object has none.
  Rigidbody* rigid() const;

  // ---- scene data ----
  /// The wheels, front left, front right, rear left, rear right; the wheels found below the car when empty.
  std::vector<Ref<CarkitWheel>> wheels;
  /// Drive torque at full gas, N·m, shared by the driven wheels.
  float maxEngineTorque = 1600;
  /// Share of the engine torque in reverse.
  float reverseTorqueShare = 0.5f;
  /// Drive stops at this forward speed, m/s.
  float maxSpeed = 45;
  /// Drive stops at this speed backwards, m/s.
  float maxReverseSpeed = 8;
  /// Brake torque on each wheel at full brake, N·m.
  float brakeTorque = 2500;
  /// Brake torque on each handbrake wheel at full handbrake, N·m.
  float handbrakeTorque = 4000;
  /// Sideways grip the handbrake leaves on its wheels, as a share of the behaviour's.
  float handbrakeGrip = 0.5f;
  /// Brake torque on each wheel with no input (rolling resistance, engine braking), N·m.
  float idleBrakeTorque = 60;
  /// The car has a boost tank; without it the boost input does nothing.
  bool useBoost = false;
  /// Drive torque multiplier while boosting.
  float boostTorqueMultiplier = 1.3f;
  /// Seconds of boost in a full tank; it refills at a quarter of that rate when unused.
  float boostSeconds = 4;

  // ---- look, scene data ----
  /// The painted body panels (the body colour goes on all of them).
  std::vector<Ref<MeshRenderer>> paint;
  /// The headlamps' lights and their glowing lenses (the headlight colour goes on all of them).
  std::vector<Ref<Light>> headlights;
  std::vector<Ref<MeshRenderer>> headlightLenses;
  /// The player's own car: on start it takes the set-up stored by the garage's customisation screens.
  bool applyCustomisation = false;

  // ---- driver flags, written by outside code ----
  /// The driver may drive it (false while a cut-scene or a menu has it).
  bool canControl = true;
  /// Its inputs come from a controller of its own (an AI, a replay); the player's panels leave it alone.
  bool externalController = false;

  // ---- driver inputs, written by outside code; read on the next physics step ----
  /// 0..1.
  float gasInput = 0;
  /// 0..1; below walking pace it drives backwards.
  float brakeInput = 0;
  /// −1 (left) .. 1 (right).
  float steerInput = 0;
  /// 0..1.
  float handbrakeInput = 0;
  /// 0..1; above one half it boosts while there is gas and boost left.
  float boostInput = 0;

  /// Makes the car's handling follow the package's current behaviour (its wheels' grip is theirs to
  /// re-apply).
  void ReapplyBehavior();
  /// Wheel `index` of `wheels`, or null.
  CarkitWheel* wheel(int index) const;
  /// Number of wheels the car has.
  int wheelCount() const { return static_cast<int>(wheels.size()); }

  /// Forward speed, m/s (negative backwards).
  float forwardSpeed() const { return forwardSpeed_; }
  /// Angle between the heading and the direction of travel at the centre of mass, degrees (+ sliding right).
  float slipAngle() const { return slipAngle_; }
  /// Front wheels' steer angle of the last step, degrees.
  float steerAngle() const { return steerAngle_; }
  /// Boost left in the tank, seconds.
  float boostLeft() const { return boostLeft_; }
  /// True when the last step boosted.
  bool boosting() const { return boosting_; }
  /// Height of the car's origin above the ground, metres: the mean over the wheels touching the ground
  /// (0 when none does).
  float rideHeight() const;
  /// Times the behaviour has been re-applied to the car.
  int reapplyCount() const { return reapplyCount_; }

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  /// What the frame did, for the play tally: the distance rolled or a teleport, the speed.
  void LateUpdate() override;

 private:
  // The current behaviour's handling.
  float steerMax_ = 35;
  float steerHighSpeed_ = 15;
  float steeringHelper_ = 0;
  float tractionHelper_ = 0;
  float counterSteer_ = 0;
  float maxSlipAngle_ = 90;

  float forwardSpeed_ = 0;
  float slipAngle_ = 0;
  float steerAngle_ = 0;
  float boostLeft_ = 0;
  bool boosting_ = false;
  bool boostDry_ = false;
  int reapplyCount_ = 0;
  // Where the last frame left the car: the play tally counts the distance from it.
  Vector3 talliedPosition_;
};

}  // namespace vesk
