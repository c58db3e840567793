#pragma once
// What the player character did during a `vesk run`, in words a person reads:
// distance covered, the states it was seen in, the footsteps it played, the
// weapons it picked up and fired, the bullets, hits, holes and reloads, what
// it broke, collected and punched, what it did with the game's own vehicles,
// the helicopter's flights and what the car package's car did.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace vesk {

class World;
class CarCustomiseScreen;
class CarkitCar;
class HelicopterController;
class ThirdPersonController;

class TourReport {
 public:
  /// Called after every frame: follows the scene's character (across reloads).
  void Sample(World& world);
  /// Prints the report; nothing when no character was ever seen.
  void Print(World& world) const;

 private:
  void PrintSounds(World& world) const;
  void SampleWeapons(World& world, ThirdPersonController& c);
  void SampleTargets(World& world, ThirdPersonController& c);
  void SampleCar();

  Ref<ThirdPersonController> character_;
  bool seen_ = false;
  bool havePosition_ = false;
  Vector3 lastPosition_;
  double distance_ = 0;
  int scenesVisited_ = 0;
  std::set<std::string> states_;

  // Driving, over every vehicle of every scene visited.
  struct VehicleTrack {
    Vector3 lastPosition;
    float lastSpeed = 0;
  };
  void SampleVehicles(float dt);
  std::map<uint64_t, VehicleTrack> vehicles_;  // by the vehicle's creation index
  bool sawVehicles_ = false;
  double driven_ = 0;
  float topSpeed_ = 0;
  double overturned_ = 0;
  int crashes_ = 0;

  // The helicopter of the scene, if it has one: boardings, height reached, time in the air.
  Ref<HelicopterController> helicopter_;
  bool heliWasOn_ = false;
  int flights_ = 0;
  float heliStartY_ = 0;
  float heliHighest_ = 0;
  double heliAirborne_ = 0;

  // Weapons, by name in the order first seen; per weapon instance its last
  // magazine count and whether it was owned.
  std::vector<std::string> weaponNames_;
  std::map<std::string, int> shots_;
  std::set<std::string> pickedUp_;
  std::map<uint64_t, int> lastMagazine_;
  std::map<uint64_t, bool> lastUnlocked_;
  int reloads_ = 0;
  // Bullets and what they leave, told apart by instance: those alive last frame.
  std::set<uint64_t> liveBullets_, liveImpacts_, liveHoles_;
  std::set<std::string> impactNames_, holeNames_;
  int bullets_ = 0, hits_ = 0, holes_ = 0;

  // Breakables broken, ammunition collected, punches that landed, and the
  // largest gap between a standing foot and the stairs under it (with the
  // foot placement on and off), metres.
  std::set<uint64_t> broken_;
  std::map<uint64_t, int> lastReserve_;
  int ammoCollected_ = 0;
  std::set<uint64_t> livePunchEffects_;
  int punchesLanded_ = 0;
  /// Bullet holes left on the boards of sliding targets.
  int targetHits_ = 0;
  /// A scene with sliding targets was visited.
  bool sawTargets_ = false;
  // Every standing foot's gap sampled on the stairs, with foot placement on and off.
  std::vector<float> stairGapsOn_, stairGapsOff_;

  // The car package's car of the scene, if it has one: distance driven, top speed, drift
  // switched on and off, teleports.
  Ref<CarkitCar> car_;
  bool carSeen_ = false;
  Vector3 carLast_;
  double carDistance_ = 0;
  float carTopSpeed_ = 0;
  int carTeleports_ = 0;
  bool driftWasOn_ = false;
  int driftOn_ = 0;
  int driftOff_ = 0;

  // The garage's customisation screens, if the scene has them: what the player changed, the ride
  // height around the suspension change, and the tyre smoke the car made.
  void SampleCustomisation();
  Ref<CarCustomiseScreen> customise_;
  bool customiseSeen_ = false;
  int customiseChanges_ = 0;
  std::string customised_;
  float rideBefore_ = -1, rideAfter_ = -1;
  int smokePuffs_ = 0;
};

}  // namespace vesk
