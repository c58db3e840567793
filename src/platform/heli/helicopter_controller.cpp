/*
 * Turns the four controls into one force along the rotor's axis and one angular acceleration on
 * the attached body, once per physics step. TargetVerticalSpeed picks the climb rate the force
 * aims for, and its height hold carries over between steps in holding_ and holdHeight_. The
 * collision callbacks keep the list of touched colliders that IsOnGround reads, and LateUpdate
 * uses that answer to add up the play tally's time in the air.
 */
#include "platform/heli/helicopter_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/play_tally.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

namespace {
// The height hold pulls back by this much vertical speed per metre off the held height.
constexpr float kHoldGain = 1.5f;
// Slowest descent the cushion allows at the ground, m/s, and how much faster per metre up.
constexpr float kTouchdownSpeed = 0.6f;
constexpr float kCushionSlope = 0.8f;
// The rotor lifts at most this many times the weight.
constexpr float kMaxThrustInG = 2;
}  // namespace

VESK_REGISTER(HelicopterController)

void HelicopterController::Reflect(TypeBuilder<HelicopterController>& t) {
  t.Purpose("The helicopter's flight: engine, collective, pitch, roll and yaw on its body.");
  using C = HelicopterController;
  t.Group("Controls")
      .Field(VESK_MEMBER(C, CollectiveAxis))
      .Field(VESK_MEMBER(C, PitchAxis))
      .Field(VESK_MEMBER(C, RollAxis))
      .Field(VESK_MEMBER(C, YawAxis));
  t.Group("Flight")
      .Field(VESK_MEMBER(C, MaxClimbRate))
      .Field(VESK_MEMBER(C, VerticalResponse))
      .Field(VESK_MEMBER(C, HoverAssist))
      .Field(VESK_MEMBER(C, CushionHeight))
      .Field(VESK_MEMBER(C, SkidHeight))
      .Field(VESK_MEMBER(C, MaxTilt))
      .Field(VESK_MEMBER(C, TiltStiffness))
      .Field(VESK_MEMBER(C, TiltDamping))
      .Field(VESK_MEMBER(C, YawRate))
      .Field(VESK_MEMBER(C, GroundMask))
      .Hidden("holdHeight", &C::holdHeight_);
}

bool HelicopterController::IsOnGround() const {
  // Ended contacts leave null slots behind, so the list's size says nothing about being on the
  // ground.
  for (const Ref<Collider>& c : touching_)
    if (c) return true;
  return false;
}

void HelicopterController::SetTouchInput(HeliControl control, float value) {
  const int i = static_cast<int>(control);
  // NaN would pass through clamp and reach the forces, so a non-finite value is dropped and the
  // control keeps its last one.
  if (i >= 0 && i < 4 && std::isfinite(value)) touch_[i] = std::clamp(value, -1.0f, 1.0f);
}

float HelicopterController::ControlValue(HeliControl control) const {
  // The order must match HeliControl's numbering, because the same index picks the axis name and
  // the touch value.
  const std::string* axis[] = {&CollectiveAxis, &PitchAxis, &RollAxis, &YawAxis};
  const int i = static_cast<int>(control);
  const float fromAxis = axis[i]->empty() ? 0.0f : Input::GetAxis(*axis[i]);
  return std::clamp(fromAxis + touch_[i], -1.0f, 1.0f);
}

void HelicopterController::Awake() {
  startHeight_ = transform()->position().y;
  if (PlayTally* tally = PlayTally::Current()) ++tally->helicopter.helicopters;
}

// Clearing the flag makes the next step with a centred collective take a fresh height, rather than
// fly back to the one held before the component was disabled.
void HelicopterController::OnEnable() {
  // Taking the controls holds the height the helicopter is at.
  holding_ = false;
  if (PlayTally* tally = PlayTally::Current()) ++tally->helicopter.boardings;
}

void HelicopterController::LateUpdate() {
  PlayTally* tally = PlayTally::Current();
  if (!tally) return;
  PlayTally::Helicopter& h = tally->helicopter;
  // Keeps the greatest rise above the starting height, not the sum of all climbs.
  h.climbed = std::max(h.climbed, transform()->position().y - startHeight_);
  if (!IsOnGround()) h.airborneSeconds += static_cast<double>(Time::deltaTime());
}

float HelicopterController::TargetVerticalSpeed(float collective, float y, Rigidbody& body) {
  if (!HoverAssist) return collective * MaxClimbRate;
  float target;
  // Inside this dead band the collective counts as let go, so slight stick drift does not cancel
  // the hold.
  if (std::fabs(collective) > 0.05f) {
    holding_ = false;
    target = collective * MaxClimbRate;
  } else {
    if (!holding_) {
      holding_ = true;
      holdHeight_ = y;
    }
    // With the defaults, 2 m below the held height asks for 3 m/s up, and from 4 m off the climb
    // rate limit of 6 applies.
    target = std::clamp((holdHeight_ - y) * kHoldGain, -MaxClimbRate, MaxClimbRate);
  }
  // The last metres of a descent: slower the nearer the ground, so it settles instead of bouncing.
  if (target < 0) {
    RaycastHit hit;
    const Vector3 origin = body.position();
    // The ray starts at the body's origin, so the extra 2 m lets it cover the whole cushion while
    // SkidHeight is at most 2.
    if (Physics::Raycast(origin, Vector3::down, hit, CushionHeight + 2, GroundMask) && hit.collider &&
        hit.collider->attachedRigidbody() != &body) {
      const float height = std::max(hit.distance - SkidHeight, 0.0f);
      // At 2 m the limit is 0.6 + 0.8 × 2 = 2.2 m/s, so a target of -6 becomes -2.2, while a
      // gentler descent passes unchanged.
      if (height < CushionHeight) target = std::max(target, -(kTouchdownSpeed + kCushionSlope * height));
    }
  }
  return target;
}

void HelicopterController::FixedUpdate() {
  Rigidbody* body = GetComponent<Rigidbody>();
  if (!body || body->isKinematic()) return;
  const float dt = Time::fixedDeltaTime();
  if (dt <= 0) return;
  Transform* self = transform();
  const Vector3 up = self->up();
  const float g = -Physics::gravity().y;
  const float mass = body->mass();

  // Collective: the rotor pushes along its axis hard enough to reach the wanted vertical speed.
  const float collective = ControlValue(HeliControl::Collective);
  const Vector3 v = body->velocity();
  const float target = TargetVerticalSpeed(collective, body->position().y, *body);
  // Gravity is the baseline, so a body already at its target speed gets just enough lift to keep
  // it. The floor of zero means the rotor never pushes backwards: the fastest way down is to fall.
  const float verticalAccel = std::clamp(g + VerticalResponse * (target - v.y), 0.0f, kMaxThrustInG * g);
  // Dividing by up.y keeps the vertical part of the lift constant as the rotor tilts. The floor of
  // 0.5, reached at 60 degrees, keeps the thrust from growing without bound near 90.
  const float thrust = mass * verticalAccel / std::max(up.y, 0.5f);
  body->AddForce(up * thrust, ForceMode::Force);

  // Cyclic: tilt toward the wanted attitude about the helicopter's own heading.
  const float pitch = ControlValue(HeliControl::Pitch) * MaxTilt;
  const float roll = -ControlValue(HeliControl::Roll) * MaxTilt;
  Vector3 flatForward = self->forward();
  flatForward.y = 0;
  // With the nose straight up or down the flattened forward has almost no length and gives no
  // heading, so identity stands in.
  const Quaternion heading = flatForward.sqrMagnitude() > 1e-6f
                                 ? Quaternion::LookRotation(flatForward, Vector3::up)
                                 : Quaternion::identity();
  const Vector3 wantedUp = heading * (Quaternion::Euler(pitch, 0, roll) * Vector3::up);
  const Vector3 w = body->angularVelocity();
  const Vector3 wUp = up * Vector3::Dot(w, up);
  const Vector3 tiltError = Vector3::Cross(up, wantedUp);  // axis × sin(angle)
  // The spin about the rotor's axis is taken out first, so tilt damping does not resist the yaw
  // control.
  const Vector3 tiltAccel = tiltError * TiltStiffness - (w - wUp) * TiltDamping;

  // Tail rotor: the turn rate follows the yaw control.
  const float wantedYawRate = ControlValue(HeliControl::Yaw) * YawRate * Mathf::Deg2Rad;
  // Full yaw from rest with the defaults: 70 degrees per second is about 1.22 rad/s, times 9 × 0.5
  // gives about 5.5 rad/s², fading as the turn rate nears the target.
  const Vector3 yawAccel = up * ((wantedYawRate - Vector3::Dot(w, up)) * TiltDamping * 0.5f);
  body->AddTorque(tiltAccel + yawAccel, ForceMode::Acceleration);
}

void HelicopterController::OnCollisionEnter(const Collision& collision) {
  Collider* other = collision.collider;
  if (!other) return;
  // The whole list is searched before a slot is filled, since a free slot may come before the
  // entry that already holds this collider.
  for (const Ref<Collider>& c : touching_)
    if (c.get() == other) return;
  for (Ref<Collider>& c : touching_) {
    if (!c) {
      c = other;
      return;
    }
  }
  touching_.emplace_back(other);
}

void HelicopterController::OnCollisionExit(const Collision& collision) {
  // Emptying the slot instead of erasing it lets the next contact reuse it.
  for (Ref<Collider>& c : touching_)
    if (c.get() == collision.collider) c = nullptr;
}

}  // namespace vesk
