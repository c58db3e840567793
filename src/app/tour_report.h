#pragma once
// What the player character did during a `vesk run`, in words a person reads:
// distance covered, the states it was seen in, the footsteps it played.
#include <set>
#include <string>

#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace vesk {

class World;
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
  void SampleCar();

  Ref<ThirdPersonController> character_;
  bool seen_ = false;
  bool havePosition_ = false;
  Vector3 lastPosition_;
  double distance_ = 0;
  int scenesVisited_ = 0;
  std::set<std::string> states_;

  // The helicopter of the scene, if it has one: boardings, height reached, time in the air.
  Ref<HelicopterController> helicopter_;
  bool heliWasOn_ = false;
  int flights_ = 0;
  float heliStartY_ = 0;
  float heliHighest_ = 0;
  double heliAirborne_ = 0;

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
};

}  // namespace vesk
