#pragma once
// What a `vesk run` did, in words a person reads, one section at a time: the character (distance,
// states, footsteps), driving the game's vehicles, the helicopter, the car package's car and its
// customisation, the weapons and targets, the stairs, and the HUD. Each section reads the world's
// play tally or its own typed component; the components are found when a scene loads.
#include <cstdint>
#include <string>
#include <vector>

#include "app/hud_report.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace vesk {

class CarCustomiseScreen;
class Scene;
class ThirdPersonController;
class World;
struct PlayTally;

namespace summary {

/// The character: distance covered, scene visits, the states it was seen in.
struct CharacterSection {
  Ref<ThirdPersonController> character;
  bool seen = false;
  bool havePosition = false;
  Vector3 lastPosition;
  double distance = 0;
  int scenesVisited = 0;
  uint32_t states = 0;  // bit i: kStates[i] seen; the last bit: ragdolled

  void Find(Scene& scene);
  void Sample(ThirdPersonController& c);
  void Print(const PlayTally& tally) const;
  /// Whether the character was seen in state `flag` (&ThirdPersonController::IsRolling), and ragdolled.
  bool Saw(bool ThirdPersonController::*flag) const;
  bool sawRagdolled() const;
};

/// Driving the game's vehicles: distance, top speed, time overturned, crashes.
void PrintDriving(const PlayTally& tally);
/// The helicopter: boardings, height climbed, time in the air.
void PrintHelicopter(const PlayTally& tally);
/// The car package's car: distance, top speed, drift switched on and off, teleports.
void PrintCar(const PlayTally& tally);

/// The garage's customisation screen: what was changed, the ride height, the tyre smoke.
struct CustomisationSection {
  Ref<CarCustomiseScreen> screen;
  bool seen = false;
  int changes = 0;
  std::string customised;
  float rideBefore = -1, rideAfter = -1;
  int smokePuffs = 0;

  void Find(Scene& scene);
  void Sample();
  void Print() const;
};

/// The weapons the character carries (in slot order) and what the tally counted of them.
struct WeaponsSection {
  std::vector<std::string> names;
  /// A scene with sliding targets was visited.
  bool sawTargets = false;

  void Sample(ThirdPersonController& c);
  void Print(const PlayTally& tally) const;
};

/// The standing foot's gap to the stairs beneath it, with the foot placement on and off.
void PrintStairs(const PlayTally& tally);

/// Every sound played other than footsteps, by clip, with how often it started and, for loops,
/// their pitch range and loudest volume.
void PrintSounds(const PlayTally& tally);

}  // namespace summary

class RunSummary {
 public:
  /// Follows `world` from now on: its scene now and every scene it loads.
  explicit RunSummary(World& world);
  ~RunSummary();
  RunSummary(const RunSummary&) = delete;
  RunSummary& operator=(const RunSummary&) = delete;

  /// Called after every frame.
  void Sample();
  /// Prints the sections; a section with nothing seen prints nothing.
  void Print() const;

  const summary::CharacterSection& character() const { return character_; }
  const summary::WeaponsSection& weapons() const { return weapons_; }
  const summary::CustomisationSection& customisation() const { return customisation_; }
  const HudReport& hud() const { return hud_; }

 private:
  void Find();

  World& world_;
  int listener_ = 0;
  bool sceneChanged_ = true;
  summary::CharacterSection character_;
  summary::CustomisationSection customisation_;
  summary::WeaponsSection weapons_;
  HudReport hud_;
};

}  // namespace vesk
