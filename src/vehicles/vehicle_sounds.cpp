/*
 * Turns the motion and controls of whatever vehicle shares the object into three audio sources.
 * Start looks up the controller, body and wheels and creates a source for each clip that is set,
 * so the other methods skip any source that was not made. Each frame Update asks Running for the
 * throttle and whether someone drives, eases spin_ towards that answer, and shapes the engine and
 * squeal loops from spin_, speed and Slip. Landings, found in FixedUpdate, and collisions both end
 * in Thump, which decides whether the impact is heard and how loudly.
 */
#include "vehicles/vehicle_sounds.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/carkit/carkit_car.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/math/mathf.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/wheel_hit.h"
#include "vehicles/vehicle.h"

namespace vesk {

VESK_REGISTER(VehicleSounds)

void VehicleSounds::Reflect(TypeBuilder<VehicleSounds>& t) {
  t.Purpose(
      "A vehicle's sounds: engine or rotor loop by speed and throttle, tyre squeal, crash and landing "
      "thumps.");
  using S = VehicleSounds;
  t.Purpose(
      "A vehicle's sounds: the engine or rotor loop following speed and throttle, sliding tyres, and "
      "thumps by impact speed.");
  t.Field(VESK_MEMBER(S, EngineClip))
      .Field(VESK_MEMBER(S, SquealClip))
      .Field(VESK_MEMBER(S, ImpactClip))
      .Field(VESK_MEMBER(S, IdlePitch))
      .Field(VESK_MEMBER(S, TopPitch))
      .Field(VESK_MEMBER(S, TopSpeed))
      .Field(VESK_MEMBER(S, ThrottlePitch))
      .Field(VESK_MEMBER(S, IdleVolume))
      .Field(VESK_MEMBER(S, FullVolume))
      .Field(VESK_MEMBER(S, SquealSlip))
      .Field(VESK_MEMBER(S, LoudSquealSlip))
      .Field(VESK_MEMBER(S, ThumpSpeed))
      .Field(VESK_MEMBER(S, LoudThumpSpeed))
      .Field(VESK_MEMBER(S, MinDistance))
      .Field(VESK_MEMBER(S, MaxDistance));
}

// The source sits on a new child object, so it travels with the vehicle. The distances are copied
// here once; changing MinDistance or MaxDistance after Start does not reach existing sources.
AudioSource* VehicleSounds::MakeSource(const char* name, const std::shared_ptr<AudioClip>& clip, bool loop) {
  GameObject* go = gameObject()->scene()->CreateGameObject(name, transform());
  auto* source = go->AddComponent<AudioSource>();
  source->clip = clip;
  source->loop = loop;
  // Update and Thump decide when a sound starts, so nothing may play by itself on creation.
  source->playOnAwake = false;
  source->spatialBlend = 1.0f;
  source->minDistance = MinDistance;
  source->maxDistance = MaxDistance;
  return source;
}

void VehicleSounds::Start() {
  vehicle_ = GetComponent<Vehicle>();
  carkit_ = GetComponent<CarkitCar>();
  heli_ = GetComponent<HelicopterController>();
  body_ = GetComponent<Rigidbody>();
  for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true)) wheels_.emplace_back(w);
  if (EngineClip) engine_ = MakeSource("Engine Sound", EngineClip, true);
  if (SquealClip && !wheels_.empty()) squeal_ = MakeSource("Tyre Sound", SquealClip, true);
  if (ImpactClip) impact_ = MakeSource("Impact Sound", ImpactClip, false);
}

// The first controller found wins: Vehicle, then CarkitCar, then the helicopter. With none of them
// the throttle is 0 and the engine stays off.
bool VehicleSounds::Running(float& throttle) const {
  throttle = 0;
  if (const Vehicle* v = vehicle_) {
    // Reversing revs the engine as much as driving forward: -1 and 1 both give 1.
    throttle = Mathf::Clamp01(std::fabs(v->_vertical));
    return v->IsOn;
  }
  if (const CarkitCar* car = carkit_) {
    throttle = Mathf::Clamp01(Mathf::Max(car->gasInput, car->brakeInput));
    return car->canControl;
  }
  if (const HelicopterController* heli = heli_) {
    // The flight controller is switched on while someone is aboard (and reads the controls only then).
    if (!heli->isActiveAndEnabled()) return false;
    throttle = Mathf::Clamp01(std::fabs(heli->ControlValue(HeliControl::Collective)));
    return true;
  }
  return false;
}

// The worst wheel decides, so a single locked or sliding wheel is enough to squeal. Wheels in the
// air are skipped, and with none on the ground the result is 0.
float VehicleSounds::Slip() const {
  float worst = 0;
  for (const Ref<WheelCollider>& ref : wheels_) {
    const WheelCollider* w = ref;
    WheelHit hit;
    if (!w || !w->GetGroundHit(hit)) continue;
    worst = Mathf::Max(worst, Mathf::Max(std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip)));
  }
  return worst;
}

void VehicleSounds::Update() {
  const float dt = Time::deltaTime();
  float throttle = 0;
  const bool running = Running(throttle);
  // Moves linearly, so a driver leaving halfway through the spin-up lets it fall from where it is
  // instead of cutting the loop.
  spin_ = Mathf::MoveTowards(spin_, running ? 1.0f : 0.0f, dt / kSpinUpSeconds);
  const Rigidbody* body = body_;
  const float speed = body ? body->velocity().magnitude() : 0.0f;
  const float pace = TopSpeed > 0 ? Mathf::Clamp01(speed / TopSpeed) : 0.0f;

  if (AudioSource* engine = engine_) {
    if (spin_ <= 0) {
      if (engine->isPlaying()) engine->Stop();
    } else {
      // Spinning up from a low growl; then the speed carries the pitch and the throttle a little more.
      engine->pitch =
          (IdlePitch + (TopPitch - IdlePitch) * pace + ThrottlePitch * throttle) * (0.5f + 0.5f * spin_);
      // With the default tuning, full throttle at 15 m/s and spin_ at 0.5 give 0.5 * (0.35 + 0.55
      // * 1) = 0.45.
      engine->volume = spin_ * (IdleVolume + (FullVolume - IdleVolume) * Mathf::Max(throttle, pace));
      if (!engine->isPlaying()) engine->Play();
    }
  }

  if (AudioSource* squeal = squeal_) {
    // Runs silently with the engine, and only its volume follows the slip, so sliding on and off
    // does not start the loop again and again.
    const float slip = speed > kSquealMinSpeed ? Slip() : 0.0f;
    // With the defaults a slip of 0.425 gives 0.175 / 0.35 = 0.5. If the two thresholds are equal
    // or reversed, any squeal is at full volume and nothing divides by zero.
    const float loud =
        LoudSquealSlip > SquealSlip ? (slip - SquealSlip) / (LoudSquealSlip - SquealSlip) : 1.0f;
    const bool sliding = slip > SquealSlip;
    squeal->volume = sliding ? Mathf::Clamp(loud, 0.2f, 1.0f) : 0.0f;
    squeal->pitch = 0.9f + 0.2f * pace;
    // Sliding alone also keeps the loop going, so a vehicle nobody drives can still squeal when
    // pushed.
    const bool heard = sliding || spin_ > 0;
    if (heard && !squeal->isPlaying()) squeal->Play();
    if (!heard && squeal->isPlaying()) squeal->Stop();
  }
}

void VehicleSounds::FixedUpdate() {
  // A landing on the wheels is no collision (they are rays): the body's fall speed while no wheel
  // touches is what hits the ground when one does again.
  if (wheels_.empty()) return;
  const Rigidbody* body = body_;
  if (!body) return;
  bool grounded = false;
  for (const Ref<WheelCollider>& w : wheels_)
    if (const WheelCollider* wheel = w) grounded = grounded || wheel->isGrounded();
  if (!grounded) {
    airborne_ = true;
    // Rising counts as 0, and each airborne step overwrites the last, leaving the speed just
    // before touchdown.
    fallSpeed_ = Mathf::Max(0.0f, -body->velocity().y);
    return;
  }
  // One wheel touching ends the flight, and clearing the flag gives one thump per landing.
  if (airborne_) Thump(fallSpeed_);
  airborne_ = false;
  fallSpeed_ = 0;
}

void VehicleSounds::OnCollisionEnter(const Collision& collision) {
  // What drives into the car, or what the car drives into, along the contact's normal.
  float speed = collision.relativeVelocity.magnitude();
  // Only the part of the speed along the normal counts: scraping a wall at 20 m/s while closing on
  // it at 2 m/s gives 2, below the default ThumpSpeed. Without contacts the full relative speed
  // stands.
  if (collision.contactCount() > 0)
    speed = std::fabs(Vector3::Dot(collision.relativeVelocity, collision.GetContact(0).normal));
  Thump(speed);
}

void VehicleSounds::Thump(float impactSpeed) {
  AudioSource* impact = impact_;
  if (!impact || impactSpeed < ThumpSpeed) return;
  // With the defaults 9 m/s gives 6 / 12 = 0.5, so volume 0.5 and pitch 0.95; harder hits sound
  // deeper. An impact of exactly 3 m/s gives 0, which the volume floor lifts to 0.15.
  const float loud =
      LoudThumpSpeed > ThumpSpeed ? (impactSpeed - ThumpSpeed) / (LoudThumpSpeed - ThumpSpeed) : 1.0f;
  impact->pitch = 1.1f - 0.3f * Mathf::Clamp01(loud);
  impact->PlayOneShot(ImpactClip, Mathf::Clamp(loud, 0.15f, 1.0f));
}

void VehicleSounds::OnDisable() {
  // Clearing the spin makes the engine wind up from nothing when the component is enabled again.
  spin_ = 0;
  if (AudioSource* engine = engine_) engine->Stop();
  if (AudioSource* squeal = squeal_) squeal->Stop();
}

}  // namespace vesk
