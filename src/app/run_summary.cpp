/*
 * Watches a world frame by frame and prints in sentences what happened in it. The scene listener
 * only raises a flag; the next Sample sees it, runs Find to look for the character and the
 * customisation screen, and then lets the sections read those components. Distance, states and
 * weapon names build up over the whole run, across scenes, while driving, sounds and stairs are
 * read from the world's PlayTally at print time. Apart from the HUD, Print tells nothing until a
 * character has been sampled.
 */
#include "app/run_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>

#include "combat/shoot_target_movement.h"
#include "combat/weapon.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_customisation.h"
#include "platform/carkit/carkit_tyre_smoke.h"
#include "platform/core/play_tally.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "player/advanced_ragdoll_controller.h"
#include "player/third_person_controller.h"
#include "vehicles/car_customise_screen.h"

namespace vesk {
namespace summary {
namespace {

// The character's flags worth telling, in the order they are printed, then being ragdolled.
struct StateFlag {
  const char* name;
  // A pointer to member, so one loop can test each state on a character and Saw can find a row by
  // comparing pointers.
  bool ThirdPersonController::*flag;
};
// A row's index is its bit in CharacterSection::states, so moving a row changes both the bit and
// the printed order.
const StateFlag kStates[] = {{"IsMoving", &ThirdPersonController::IsMoving},
                             {"IsRunning", &ThirdPersonController::IsRunning},
                             {"IsCrouched", &ThirdPersonController::IsCrouched},
                             {"IsJumping", &ThirdPersonController::IsJumping},
                             {"IsRolling", &ThirdPersonController::IsRolling},
                             {"IsSliding", &ThirdPersonController::IsSliding},
                             {"IsAiming", &ThirdPersonController::IsAiming},
                             {"IsAttacking", &ThirdPersonController::IsAttacking},
                             {"IsReloading", &ThirdPersonController::IsReloading},
                             {"IsDriving", &ThirdPersonController::IsDriving},
                             {"IsDead", &ThirdPersonController::IsDead}};
constexpr size_t kStateCount = sizeof kStates / sizeof kStates[0];
// The first bit past the table: 11 rows use bits 0 to 10, so this is bit 11, or 2048. It moves
// along when a row is added; a 32-bit mask has room for 31 rows beside it.
constexpr uint32_t kRagdolled = 1u << kStateCount;

const char* Plural(int n, const char* many = "s") {
  return n == 1 ? "" : many;
}

}  // namespace

// ---- the character ----

void CharacterSection::Find(Scene&) {
  // While the reference still resolves nothing is searched, so the last position stays and no new
  // visit is counted.
  if (character.get()) return;
  ThirdPersonController* c = FindObjectOfType<ThirdPersonController>();
  character = c;
  // A newly found character has no earlier position; without this, the gap from the previous
  // character's last place could count as distance.
  havePosition = false;
  if (c) ++scenesVisited;
}

void CharacterSection::Sample(ThirdPersonController& c) {
  seen = true;
  Vector3 p = c.transform()->position();
  // A jump of more than a few metres in one frame is a teleport (a snap spot, a reload), not a walk.
  if (havePosition && (p - lastPosition).magnitude() < 3.0f)
    distance += static_cast<double>((p - lastPosition).magnitude());
  // Updated after a teleport too, so the next frame is measured from the landing place: positions
  // 0, 1, 50, 51 m add 1 + 1 = 2 m.
  lastPosition = p;
  havePosition = true;
  // Bits are added and not cleared, so a state seen in a single sample is still told at the end.
  for (size_t i = 0; i < kStateCount; ++i)
    if (c.*kStates[i].flag) states |= 1u << i;
  if (auto* ragdoll = c.GetComponent<AdvancedRagdollController>())
    if (ragdoll->State != RagdollState::Animated) states |= kRagdolled;
}

bool CharacterSection::Saw(bool ThirdPersonController::*flag) const {
  for (size_t i = 0; i < kStateCount; ++i)
    if (kStates[i].flag == flag) return (states & (1u << i)) != 0;
  // A flag that has no row in kStates is not recorded, so it reads as not seen.
  return false;
}

bool CharacterSection::sawRagdolled() const {
  return (states & kRagdolled) != 0;
}

void CharacterSection::Print(const PlayTally& tally) const {
  std::printf("the character covered %.1f m over %d scene visit%s\n", distance, scenesVisited,
              Plural(scenesVisited));
  std::string names;
  for (size_t i = 0; i < kStateCount; ++i)
    if (states & (1u << i)) names += std::string(names.empty() ? "" : ", ") + kStates[i].name;
  if (states & kRagdolled) names += std::string(names.empty() ? "" : ", ") + "Ragdolled";
  std::printf("states seen: %s\n", names.empty() ? "none" : names.c_str());
  std::printf("footsteps played: %d (%zu different sounds)\n", tally.footstepCount(), tally.footsteps.size());
}

// ---- the game's vehicles, the helicopter, the car package's car ----

void PrintDriving(const PlayTally& tally) {
  const PlayTally::Driving& d = tally.driving;
  if (d.vehicles == 0) return;
  std::printf("driving: %.1f m driven, top speed %.1f m/s, %.1f s overturned, %d crash%s\n", d.metres,
              static_cast<double>(d.topSpeed), d.overturnedSeconds, d.crashes, Plural(d.crashes, "es"));
}

void PrintHelicopter(const PlayTally& tally) {
  const PlayTally::Helicopter& h = tally.helicopter;
  // Either count is enough for the line, so it is left out only when both are zero.
  if (h.helicopters == 0 && h.boardings == 0) return;
  std::printf("helicopter: boarded %d time%s, climbed %.1f m, %.1f s in the air\n", h.boardings,
              Plural(h.boardings), static_cast<double>(h.climbed), h.airborneSeconds);
}

void PrintCar(const PlayTally& tally) {
  const PlayTally::Car& c = tally.car;
  if (c.cars == 0) return;
  std::printf(
      "car: drove %.1f m, top speed %.1f m/s, drift switched on %d time%s and off %d time%s, teleported %d "
      "time%s\n",
      c.metres, static_cast<double>(c.topSpeed), c.driftOn, Plural(c.driftOn), c.driftOff, Plural(c.driftOff),
      c.teleports, Plural(c.teleports));
}

// ---- the garage's customisation ----

void CustomisationSection::Find(Scene&) {
  // `seen` is not cleared here, so a garage visited earlier is still told after its screen is
  // gone.
  if (screen.get()) return;
  CarCustomiseScreen* found = FindObjectOfType<CarCustomiseScreen>();
  screen = found;
  // A screen without a car (the Hub's way to the garage) has nothing to tell.
  if (found && found->TargetCar()) seen = true;
}

void CustomisationSection::Sample() {
  CarCustomiseScreen* s = screen.get();
  if (!s || !s->TargetCar()) return;
  // Keeps the highest count read, so a later car with fewer puffs does not lower it.
  if (const CarkitTyreSmoke* smoke = s->TargetCar()->GetComponent<CarkitTyreSmoke>())
    smokePuffs = std::max(smokePuffs, smoke->puffsEmitted());
  // Copied ahead of the change test, so a new height reaches the summary even when the change
  // count has not moved.
  rideBefore = s->rideHeightBeforeSuspension();
  rideAfter = s->rideHeightAtClose();
  // The text is rebuilt only when the count differs, and replaces the last one, so the summary
  // tells the latest choice and not the steps to it.
  if (s->changes() == changes) return;
  changes = s->changes();
  const CarkitCustomisation& c = s->customisation();
  auto colour = [](int rgb) {
    // The marker has to be caught before the hex format, which would print it as a colour. An
    // ordinary 255 gives #0000FF, which with its terminator fills the 8 characters exactly.
    if (rgb == CarkitCustomisation::kSceneColor) return std::string("as built");
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", rgb);
    return std::string(hex);
  };
  char line[256];
  // Wheel style 0 is told as 1. Camber and suspension carry their sign, and text too long for the
  // buffer is cut off.
  std::snprintf(
      line, sizeof line,
      "wheel style %d, camber front %+d deg rear %+d deg, suspension front %+d rear %+d, body %s, smoke "
      "%s, headlights %s",
      c.wheelStyle + 1, c.frontCamber, c.rearCamber, c.frontSuspension, c.rearSuspension,
      colour(c.bodyColor).c_str(), colour(c.smokeColor).c_str(), colour(c.headlightColor).c_str());
  customised = line;
}

void CustomisationSection::Print() const {
  if (!seen) return;
  if (changes == 0)
    std::printf("car customised: no changes\n");
  else
    std::printf("car customised: %d change%s to %s\n", changes, Plural(changes), customised.c_str());
  // A height below 0, as both fields start, counts as not measured, so both are needed: 0.300 m
  // then 0.270 m prints -3.0 cm.
  if (rideBefore >= 0 && rideAfter >= 0)
    std::printf("car ride height: %.3f m before the suspension change, %.3f m after (%+.1f cm)\n",
                static_cast<double>(rideBefore), static_cast<double>(rideAfter),
                static_cast<double>((rideAfter - rideBefore) * 100));
  std::printf("car tyre smoke: %d puff%s\n", smokePuffs, Plural(smokePuffs));
}

// ---- weapons and targets ----

void WeaponsSection::Sample(ThirdPersonController& c) {
  // Runs each sample because slots can change during play. Empty slots are skipped, and weapons
  // sharing a name get one entry, which stays after the weapon is gone.
  for (const Ref<Weapon>& slot : c.Weapons)
    if (Weapon* w = slot.get(); w && std::find(names.begin(), names.end(), w->WeaponName) == names.end())
      names.push_back(w->WeaponName);
}

void WeaponsSection::Print(const PlayTally& tally) const {
  std::string picked;
  // The count printed is the tally's, but names are listed only if also seen in a slot, so the
  // list can be shorter.
  for (const std::string& name : names)
    if (tally.WasPickedUp(name)) picked += std::string(picked.empty() ? "" : ", ") + name;
  std::printf("weapons picked up: %zu%s\n", tally.pickedUp.size(),
              picked.empty() ? "" : (" (" + picked + ")").c_str());
  std::string fired;
  int total = 0;
  for (const std::string& name : names) {
    const int n = tally.ShotsOf(name);
    if (n == 0) continue;
    total += n;
    fired += std::string(fired.empty() ? "" : ", ") + name + " " + std::to_string(n);
  }
  std::printf("shots fired: %s\n",
              fired.empty() ? "none" : (fired + " (" + std::to_string(total) + " in all)").c_str());
  std::printf("bullets spawned: %d, hits: %d, bullet holes left: %d, reloads: %d\n", tally.bulletsSpawned,
              tally.hits, tally.holes, tally.reloads);
  std::printf("objects broken: %d, ammunition collected: %d, punches landed: %d\n", tally.objectsBroken,
              tally.ammunitionCollected, tally.punchesLanded);
  if (sawTargets) std::printf("sliding targets hit: %d\n", tally.targetHits);
}

// ---- the stairs ----

void PrintStairs(const PlayTally& tally) {
  const std::vector<float>& gapsOn = tally.stairs.gapsOn;
  const std::vector<float>& gapsOff = tally.stairs.gapsOff;
  if (gapsOn.empty() && gapsOff.empty()) return;
  // A negative gap stands for no samples. Otherwise metres become centimetres, cut to four
  // characters: 0.125 gives 12.500000, then 12.5.
  auto gap = [](float g) {
    return g < 0 ? std::string("not walked") : std::to_string(g * 100).substr(0, 4) + " cm";
  };
  auto largest = [](const std::vector<float>& gaps) {
    return gaps.empty() ? -1.0f : *std::max_element(gaps.begin(), gaps.end());
  };
  // The largest gap is set by footfalls that straddle a step's edge; the median tells the usual stance.
  auto median = [](std::vector<float> gaps) {
    if (gaps.empty()) return -1.0f;
    // Reorders the vector, hence the parameter by value. An even count takes the upper middle: of
    // 0.01, 0.02, 0.04 and 0.05, index 2 is 0.04.
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    return gaps[gaps.size() / 2];
  };
  std::printf("stairs: largest foot-to-ground gap %s with foot placement on, %s with it off\n",
              gap(largest(gapsOn)).c_str(), gap(largest(gapsOff)).c_str());
  std::printf("stairs: median foot-to-ground gap %s with foot placement on, %s with it off\n",
              gap(median(gapsOn)).c_str(), gap(median(gapsOff)).c_str());
}

// Every other sound played, by clip, with how often it started and, for the loops, the pitch range
// and the highest volume it went through ("engine_loop.wav 1 (pitch 0.35-1.62, loudest 0.90)").
void PrintSounds(const PlayTally& tally) {
  struct Heard {
    int plays = 0;
    bool loop = false;
    float lowest = 0, highest = 0, loudest = 0;
  };
  // By the clip's file name, in name order.
  std::map<std::string, Heard> sounds;
  for (const PlayTally::SoundPlays& s : tally.sounds) {
    std::string name = s.clip.str();
    // Clips with the same file name in different folders are merged into one entry.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    Heard& h = sounds[name];
    // The first record sets both ends of the range; from the default 0, the lowest would stay 0
    // for any positive pitch.
    if (h.plays == 0) h.lowest = s.lowestPitch, h.highest = s.highestPitch;
    h.plays += s.plays;
    h.loop = h.loop || s.loop;
    h.lowest = std::min(h.lowest, s.lowestPitch);
    h.highest = std::max(h.highest, s.highestPitch);
    h.loudest = std::max(h.loudest, s.loudest);
  }
  std::string line;
  for (const auto& [name, h] : sounds) {
    char entry[160];
    if (h.loop)
      std::snprintf(entry, sizeof entry, "%s %d (pitch %.2f-%.2f, loudest %.2f)", name.c_str(), h.plays,
                    static_cast<double>(h.lowest), static_cast<double>(h.highest),
                    static_cast<double>(h.loudest));
    else
      std::snprintf(entry, sizeof entry, "%s %d", name.c_str(), h.plays);
    line += std::string(line.empty() ? "" : ", ") + entry;
  }
  std::printf("sounds played: %s\n", line.empty() ? "none" : line.c_str());
}

}  // namespace summary

RunSummary::RunSummary(World& world) : world_(world) {
  listener_ = world_.AddSceneLoadedListener([this](Scene&) { sceneChanged_ = true; });
}

RunSummary::~RunSummary() {
  // The listener holds `this`, so left in place it would write to a destroyed summary at the next
  // load. The world must outlive the summary.
  world_.RemoveSceneLoadedListener(listener_);
}

void RunSummary::Find() {
  // Several loads between two samples lead to one search, of the scene active by then.
  sceneChanged_ = false;
  Scene& scene = world_.activeScene();
  customisation_.Find(scene);
  character_.Find(scene);
  if (character_.character.get() && FindObjectOfType<ShootTargetMovement>()) weapons_.sawTargets = true;
}

void RunSummary::Sample() {
  if (sceneChanged_) Find();
  // Ahead of the early return, because the customisation screen and the HUD can be sampled without
  // a character.
  customisation_.Sample();
  hud_.Sample();
  ThirdPersonController* c = character_.character.get();
  if (!c) return;
  character_.Sample(*c);
  weapons_.Sample(*c);
}

void RunSummary::Print() const {
  if (character_.seen) {
    const PlayTally& tally = world_.tally();
    character_.Print(tally);
    summary::PrintSounds(tally);
    summary::PrintDriving(tally);
    summary::PrintHelicopter(tally);
    summary::PrintCar(tally);
    customisation_.Print();
    // Names come from the character's slots, so if no weapon was ever seen there, the weapons and
    // stairs lines are both left out.
    if (!weapons_.names.empty()) {
      weapons_.Print(tally);
      summary::PrintStairs(tally);
    }
  }
  hud_.Print();
}

}  // namespace vesk
