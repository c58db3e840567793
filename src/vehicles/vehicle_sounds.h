#pragma once
// The sounds of a vehicle: an engine (or rotor) loop whose pitch and volume
// follow its speed and throttle (or collective), tyres that squeal while they
// slide, and a thump when it crashes or lands hard, louder the harder the
// impact. It serves the game's own cars and motorcycles, the car package's
// car and the helicopter: whichever of them sits on the same object. Every
// sound is heard from the vehicle's position.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace vesk {

class AudioSource;
class CarkitCar;
class HelicopterController;
class Rigidbody;
class Vehicle;
class WheelCollider;

class VehicleSounds : public Behaviour {
  VESK_COMPONENT(VehicleSounds, Behaviour)

 public:
  /// Registers the clips and the tuning.
  static void Reflect(TypeBuilder<VehicleSounds>& t);

  /// Speed under which sliding tyres stay silent, m/s.
  static constexpr float kSquealMinSpeed = 2.0f;
  /// Seconds the engine or rotor takes to spin up when someone takes the controls (and down after).
  static constexpr float kSpinUpSeconds = 1.5f;

  /// The engine or rotor loop; scene data.
  std::shared_ptr<AudioClip> EngineClip;
  /// The tyre squeal loop; scene data (none for a helicopter).
  std::shared_ptr<AudioClip> SquealClip;
  /// The crash and hard-landing thump; scene data.
  std::shared_ptr<AudioClip> ImpactClip;
  /// Engine pitch at rest, and at TopSpeed; scene data.
  float IdlePitch = 0.7f;
  float TopPitch = 1.9f;
  /// Speed at which the engine reaches TopPitch, m/s; scene data.
  float TopSpeed = 30;
  /// Pitch added at full throttle (or full collective); scene data.
  float ThrottlePitch = 0.15f;
  /// Engine volume at idle and at full throttle or top speed; scene data.
  float IdleVolume = 0.35f;
  float FullVolume = 0.9f;
  /// Tyre slip (sideways m/s per m/s of speed, or the wheel spinning or locked against the road) from
  /// which the tyres squeal, and at which they are at full volume; scene data.
  float SquealSlip = 0.25f;
  float LoudSquealSlip = 0.6f;
  /// Impact speed from which a crash or landing thumps, and at which it is at full volume, m/s; scene data.
  float ThumpSpeed = 3;
  float LoudThumpSpeed = 15;
  /// Distance within which the sounds are at full volume, and beyond which they get no quieter, metres;
  /// scene data.
  float MinDistance = 5;
  float MaxDistance = 120;

  /// How far the engine or rotor has spun up, 0..1.
  float spin() const { return spin_; }

 protected:
  void Start() override;
  /// Engine pitch and volume, the squeal.
  void Update() override;
  /// Watches the wheels for a hard landing.
  void FixedUpdate() override;
  /// A crash thumps by the speed of the impact.
  void OnCollisionEnter(const Collision& collision) override;
  void OnDisable() override;

 private:
  AudioSource* MakeSource(const char* name, const std::shared_ptr<AudioClip>& clip, bool loop);
  // Whether someone drives it, its throttle (or collective) 0..1.
  bool Running(float& throttle) const;
  float Slip() const;
  void Thump(float impactSpeed);

  Ref<Vehicle> vehicle_;
  Ref<CarkitCar> carkit_;
  Ref<HelicopterController> heli_;
  Ref<Rigidbody> body_;
  Ref<AudioSource> engine_;
  Ref<AudioSource> squeal_;
  Ref<AudioSource> impact_;
  std::vector<Ref<WheelCollider>> wheels_;
  float spin_ = 0;
  bool airborne_ = false;
  float fallSpeed_ = 0;
};

}  // namespace vesk
