/*
 * Simulates a car's driving on wheel colliders. Awake fills the wheel list and the boost tank, and
 * Start then copies the selected behaviour's handling values and applies the stored set-up if
 * asked. Each physics step reads the input fields, measures speed and slip, works out steering,
 * torque and brakes, and writes them to the wheels. Only after that, and only with a wheel on the
 * ground, do the helpers push on the body to curb slides and spins. LateUpdate merely records
 * distance and speed for the play tally.
 */
#include "platform/carkit/carkit_car.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/carkit/carkit_customisation.h"
#include "platform/carkit/carkit_settings.h"
#include "platform/carkit/carkit_wheel.h"
#include "platform/core/play_tally.h"
#include "platform/core/register.h"
#include "platform/core/renderer.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace vesk {

namespace {
// Tests for finite values first because std::clamp passes NaN through, which would then reach the
// wheel torques. Infinity also counts as no input, not as full input.
float Input01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

VESK_REGISTER(CarkitCar)

void CarkitCar::Reflect(TypeBuilder<CarkitCar>& t) {
  t.Purpose("The car package's car: engine, brakes, steering, grip and drift on its wheels.");
  using C = CarkitCar;
  t.Group("Wheels").Field(VESK_MEMBER(C, wheels));
  t.Group("Engine and brakes")
      .Field(VESK_MEMBER(C, maxEngineTorque))
      .Field(VESK_MEMBER(C, reverseTorqueShare))
      .Field(VESK_MEMBER(C, maxSpeed))
      .Field(VESK_MEMBER(C, maxReverseSpeed))
      .Field(VESK_MEMBER(C, brakeTorque))
      .Field(VESK_MEMBER(C, handbrakeTorque))
      .Field(VESK_MEMBER(C, handbrakeGrip))
      .Field(VESK_MEMBER(C, idleBrakeTorque));
  t.Group("Boost")
      .Field(VESK_MEMBER(C, useBoost))
      .Field(VESK_MEMBER(C, boostTorqueMultiplier))
      .Field(VESK_MEMBER(C, boostSeconds));
  t.Group("Look")
      .Field(VESK_MEMBER(C, paint))
      .Field(VESK_MEMBER(C, headlights))
      .Field(VESK_MEMBER(C, headlightLenses))
      .Field(VESK_MEMBER(C, applyCustomisation));
  t.Group("Driver")
      .Field(VESK_MEMBER(C, canControl))
      .Field(VESK_MEMBER(C, externalController))
      .Hidden(VESK_MEMBER(C, gasInput))
      .Hidden(VESK_MEMBER(C, brakeInput))
      .Hidden(VESK_MEMBER(C, steerInput))
      .Hidden(VESK_MEMBER(C, handbrakeInput))
      .Hidden(VESK_MEMBER(C, boostInput))
      .Hidden("forwardSpeed", &C::forwardSpeed_)
      .Hidden("slipAngle", &C::slipAngle_)
      .Hidden("steerAngle", &C::steerAngle_)
      .Hidden("boostLeft", &C::boostLeft_)
      .Hidden("reapplyCount", &C::reapplyCount_);
  t.Method(VESK_MEMBER(C, ReapplyBehavior));
}

Rigidbody* CarkitCar::rigid() const {
  return GetComponent<Rigidbody>();
}

CarkitWheel* CarkitCar::wheel(int index) const {
  return index >= 0 && index < wheelCount() ? wheels[static_cast<size_t>(index)].get() : nullptr;
}

void CarkitCar::Awake() {
  if (wheels.empty())
    for (CarkitWheel* w : GetComponentsInChildren<CarkitWheel>(true)) wheels.emplace_back(w);
  boostLeft_ = boostSeconds;
  // Starts the distance count at the car's own position, so its place in the scene is not itself
  // counted as travel.
  talliedPosition_ = transform()->position();
  if (PlayTally* tally = PlayTally::Current()) ++tally->car.cars;
}

void CarkitCar::LateUpdate() {
  PlayTally* tally = PlayTally::Current();
  if (!tally) return;
  PlayTally::Car& c = tally->car;
  const Vector3 p = transform()->position();
  // At the default top speed of 45 m/s a frame at 60 Hz covers 0.75 m, well under the teleport
  // limit.
  const float step = (p - talliedPosition_).magnitude();
  // More than a few metres in one frame is a teleport, not a drive.
  if (step < 3.0f)
    c.metres += static_cast<double>(step);
  else
    ++c.teleports;
  talliedPosition_ = p;
  if (const Rigidbody* body = rigid()) c.topSpeed = std::max(c.topSpeed, body->speed());
}

void CarkitCar::Start() {
  // The scene's behaviour holds from the first step.
  ReapplyBehavior();
  for (const Ref<CarkitWheel>& w : wheels)
    if (w) w->ReapplyBehavior();
  // Comes after Awake because Apply walks the wheel list, which Awake may have had to fill.
  if (applyCustomisation) CarkitCustomisation::Load().Apply(*this);
}

// Measures along the car's own up axis, so a slope does not distort the result. Airborne wheels
// are left out of the mean: contacts 0.5 m and 0.7 m below the origin give 0.6 m, however many
// wheels hang free.
float CarkitCar::rideHeight() const {
  const Vector3 origin = transform()->position();
  const Vector3 up = transform()->up();
  float sum = 0;
  int grounded = 0;
  for (const Ref<CarkitWheel>& w : wheels) {
    const WheelCollider* c = w ? w->collider() : nullptr;
    WheelHit hit;
    if (!c || !c->GetGroundHit(hit)) continue;
    sum += Vector3::Dot(origin - hit.point, up);
    ++grounded;
  }
  return grounded > 0 ? sum / static_cast<float>(grounded) : 0.0f;
}

// Copies the handling values into the car, so a later change of the setting has no effect on them
// until this runs again. Without a settings object the Simulator behaviour is used.
void CarkitCar::ReapplyBehavior() {
  ++reapplyCount_;
  const CarkitSettings* settings = CarkitSettings::Instance();
  const CarkitBehavior& b =
      settings ? settings->selectedBehavior() : CarkitSettings::Behavior(CarkitBehaviorType::Simulator);
  steerMax_ = b.steerAngle;
  steerHighSpeed_ = b.highSpeedSteerAngle;
  steeringHelper_ = b.steeringHelper;
  tractionHelper_ = b.tractionHelper;
  counterSteer_ = b.counterSteer;
  maxSlipAngle_ = b.maxSlipAngle;
  if (Rigidbody* body = rigid()) body->SetAngularDrag(b.angularDrag);
}

void CarkitCar::FixedUpdate() {
  Rigidbody* body = rigid();
  // Leaves before any wheel is written, so a kinematic car keeps its last commands, and the speed
  // and angle getters keep their last values.
  if (!body || body->isKinematic()) return;
  const float dt = Time::fixedDeltaTime();
  if (dt <= 0) return;
  const float gas = Input01(gasInput);
  const float brake = Input01(brakeInput);
  const float handbrake = Input01(handbrakeInput);
  const float steer = std::isfinite(steerInput) ? std::clamp(steerInput, -1.0f, 1.0f) : 0.0f;
  const float boost = Input01(boostInput);

  Transform* self = transform();
  const Vector3 forward = self->forward();
  const Vector3 right = self->right();
  const Vector3 up = self->up();
  const Vector3 v = body->velocity();
  forwardSpeed_ = Vector3::Dot(v, forward);
  const float lateral = Vector3::Dot(v, right);
  // Near standstill tiny velocities would give wild angles, so the slip counts as zero up to 1
  // m/s. The absolute forward speed keeps the angle within 90 degrees either way when reversing:
  // 10 m/s forward with 2 m/s to the right is about 11.3 degrees.
  slipAngle_ =
      std::fabs(forwardSpeed_) > 1.0f ? std::atan2(lateral, std::fabs(forwardSpeed_)) * Mathf::Rad2Deg : 0.0f;

  int grounded = 0, driven = 0;
  float wheelbaseFront = 0, wheelbaseRear = 0;
  int fronts = 0, rears = 0;
  for (const Ref<CarkitWheel>& w : wheels) {
    if (!w || !w->collider()) continue;
    if (w->collider()->isGrounded()) ++grounded;
    if (w->driven) ++driven;
    // Signed distance ahead of the centre of mass. That centre cancels out when the rear mean is
    // subtracted from the front mean: 1.3 and -1.2 give a wheelbase of 2.5 m.
    const float z = Vector3::Dot(w->transform()->position() - body->worldCenterOfMass(), forward);
    if (w->front) {
      wheelbaseFront += z;
      ++fronts;
    } else {
      wheelbaseRear += z;
      ++rears;
    }
  }

  // Steering: less lock at speed; a drift car also steers into a slide to catch it.
  const float speedShare = Mathf::Clamp01(std::fabs(forwardSpeed_) / std::max(maxSpeed, 1.0f));
  // With limits of 35 and 15 degrees, half of top speed leaves 25 degrees of lock.
  const float lock = Mathf::Lerp(steerMax_, steerHighSpeed_, speedShare);
  // Kept apart from the final angle, because the spin helper below must follow what the driver
  // asked for and not the automatic countersteer.
  const float asked = steer * lock;
  float angle = asked;
  if (forwardSpeed_ > 3.0f) angle += counterSteer_ * slipAngle_;
  // Bounded by the low-speed limit, not by the reduced lock, so countersteer may go beyond what
  // the driver can reach at speed.
  angle = std::clamp(angle, -steerMax_, steerMax_);
  steerAngle_ = angle;

  // Drive and brakes: the brake pedal reverses once the car has (almost) stopped.
  float torque = 0, brakeAll = 0;
  // Gas brakes while the car rolls backwards faster than 1 m/s, and drives otherwise.
  if (gas > 0) {
    if (forwardSpeed_ > -1.0f)
      torque = gas * maxEngineTorque;
    else
      brakeAll = gas * brakeTorque;
  }
  // With the defaults, full brake at 10 m/s puts 2500 N·m on each wheel, while at 0.5 m/s it asks
  // for 800 N·m of reverse drive. At that low speed gas takes precedence if both pedals are
  // pressed.
  if (brake > 0) {
    if (forwardSpeed_ > 1.0f)
      brakeAll = std::max(brakeAll, brake * brakeTorque);
    else if (gas <= 0)
      torque = -brake * maxEngineTorque * reverseTorqueShare;
  }
  boosting_ = false;
  boostLeft_ = std::clamp(boostLeft_, 0.0f, std::max(boostSeconds, 0.0f));  // a smaller tank holds less
  // A tank that ran dry boosts again once a quarter of it has refilled.
  if (boostLeft_ >= boostSeconds * 0.25f) boostDry_ = false;
  // Needs positive torque, so reversing never boosts. A default 4 s tank that ran dry needs 4 s of
  // refilling to reach the 1 s that unlocks it, and it refills even while the boost input is held.
  if (useBoost && boost > 0.5f && torque > 0 && boostLeft_ > 0 && !boostDry_) {
    torque *= boostTorqueMultiplier;
    boostLeft_ = std::max(0.0f, boostLeft_ - dt);
    boosting_ = true;
    if (boostLeft_ <= 0) boostDry_ = true;
  } else if (useBoost) {
    boostLeft_ = std::min(boostSeconds, boostLeft_ + dt * 0.25f);
  }
  // Checked after the boost, so boosting gives stronger acceleration but the same speed limits.
  if ((torque > 0 && forwardSpeed_ > maxSpeed) || (torque < 0 && forwardSpeed_ < -maxReverseSpeed))
    torque = 0;
  // Also catches a car above its speed limit with the gas held: its torque was just cut to zero,
  // so the light idle braking slows it.
  if (torque == 0 && brakeAll == 0 && handbrake == 0) brakeAll = idleBrakeTorque;

  for (const Ref<CarkitWheel>& w : wheels) {
    WheelCollider* c = w ? w->collider() : nullptr;
    if (!c) continue;
    // Two driven wheels get 800 N·m each from 1600. The others are set to zero explicitly.
    c->SetMotorTorque(w->driven && driven > 0 ? torque / static_cast<float>(driven) : 0.0f);
    float wheelBrake = brakeAll;
    // The stronger of the two brakes counts, not their sum. The grip scale is written every step,
    // so releasing the handbrake restores it to 1, and half handbrake at the default grip gives
    // 0.75.
    if (w->handbrake) {
      wheelBrake = std::max(wheelBrake, handbrake * handbrakeTorque);
      w->SetSidewaysGripScale(Mathf::Lerp(1.0f, handbrakeGrip, handbrake));
    }
    c->SetBrakeTorque(wheelBrake);
    if (w->front) c->SetSteerAngle(angle);
  }

  // In the air the helpers would steer the car without any tyre contact; the wheel commands above
  // are already set.
  if (grounded == 0) return;
  // Helpers of the gentler behaviours: the slide is turned back along the heading, and a spin
  // beyond what the steering asks for is damped.
  if (steeringHelper_ > 0) {
    // The cap at 1 stops the correction from reversing the slide. A helper of 0.5 with a 0.02 s
    // step removes 4% of the sideways speed.
    const float share = std::min(1.0f, steeringHelper_ * dt * 4.0f);
    body->AddForce(-right * (lateral * share), ForceMode::VelocityChange);
  }
  // A slide past the behaviour's limit is held back hard, so it stays a slide and not a spin.
  const float overSlide = Mathf::Clamp01((std::fabs(slipAngle_) - maxSlipAngle_) / 10.0f);
  const float yawHelp = tractionHelper_ + overSlide * 2.0f;
  if (yawHelp > 0 && fronts > 0 && rears > 0) {
    const float wheelbase =
        wheelbaseFront / static_cast<float>(fronts) - wheelbaseRear / static_cast<float>(rears);
    // Keeps the division below away from zero when the front and rear wheels are not clearly
    // apart.
    if (wheelbase > 0.1f) {
      // The turn the steering asks for, but no tighter than about one g of cornering allows.
      const float gripTurn = 9.81f / std::max(std::fabs(forwardSpeed_), 1.0f);
      // Yaw rate of a car rolling along its steered wheels, in radians per second. At 20 m/s, 10
      // degrees and a 2.5 m wheelbase it is about 1.41, which the grip limit of 0.49 cuts down.
      const float wanted =
          std::clamp(forwardSpeed_ * std::tan(asked * Mathf::Deg2Rad) / wheelbase, -gripTurn, gripTurn);
      const float yaw = Vector3::Dot(body->angularVelocity(), up);
      // Proportional to the error in yaw rate, so it slows a spin but also helps a car that turns
      // less than wanted.
      body->AddTorque(up * (-(yaw - wanted) * yawHelp * 8.0f), ForceMode::Acceleration);
    }
  }
}

}  // namespace vesk
