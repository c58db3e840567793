#pragma once
// What the player character did during a `vesk run`, in words a person reads:
// distance covered, the states it was seen in, the footsteps it played, what
// it did with the game's own vehicles, and the helicopter's flights.
#include <map>
#include <set>
#include <string>

#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace vesk {

class World;
class HelicopterController;
class ThirdPersonController;

class TourReport {
 public:
  /// Called after every frame: follows the scene's character (across reloads).
  void Sample(World& world);
  /// Prints the report; nothing when no character was ever seen.
  void Print(World& world) const;

 private:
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
};

}  // namespace vesk
