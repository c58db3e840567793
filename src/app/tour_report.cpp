/*
 * Tallies what happened in a run by looking at the scene's objects and comparing them with the
 * previous sample. Sample is meant to run once per frame; it keeps last values and sets of live
 * instance ids, and turns each difference into a count or a distance. The helicopter, car and
 * customise screen are sampled even when there is no character, while weapons, targets and
 * vehicles are sampled only when there is one. Print then writes the totals, and prints nothing if
 * no character was ever found.
 */
#include "app/tour_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "combat/bullet.h"
#include "combat/destructible_object.h"
#include "combat/shoot_target_movement.h"
#include "combat/vesk_foot_placement.h"
#include "combat/weapon.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_customisation.h"
#include "platform/carkit/carkit_settings.h"
#include "platform/carkit/carkit_tyre_smoke.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "player/advanced_ragdoll_controller.h"
#include "player/third_person_controller.h"
#include "vehicles/car_customise_screen.h"
#include "vehicles/vehicle.h"

namespace vesk {
namespace {
// The character's flags worth telling, in the order they are printed.
const char* const kStates[] = {"IsMoving",    "IsRunning", "IsCrouched", "IsJumping",
                               "IsRolling",   "IsSliding", "IsAiming",   "IsAttacking",
                               "IsReloading", "IsDriving", "IsDead"};
// A driven vehicle that loses this much speed in one frame hit something (the hardest brake
// takes off about 0.2 m/s a frame).
constexpr float kCrashSpeedLoss = 4.0f;
}  // namespace

void TourReport::Sample(World& world) {
  // The found object is remembered between samples and searched for again only when the reference
  // has gone null, as it does for the character, car and customise screen too.
  HelicopterController* heli = helicopter_.get();
  if (!heli) {
    heli = FindObjectOfType<HelicopterController>(true);
    helicopter_ = heli;
    // Both heights restart whenever a helicopter is newly found, so the printed climb belongs to
    // the latest one.
    if (heli) heliStartY_ = heliHighest_ = heli->transform()->position().y;
  }
  if (heli) {
    // A boarding is the controller going from disabled to enabled between two samples, so staying
    // aboard counts once.
    if (heli->enabled() && !heliWasOn_) ++flights_;
    heliWasOn_ = heli->enabled();
    heliHighest_ = std::max(heliHighest_, heli->transform()->position().y);
    if (heli->enabled() && !heli->IsOnGround()) heliAirborne_ += static_cast<double>(Time::deltaTime());
  }
  SampleCar();
  SampleCustomisation();
  ThirdPersonController* c = character_.get();
  if (!c) {
    c = FindObjectOfType<ThirdPersonController>();
    character_ = c;
    // A new character has no earlier position, so the gap between the old one's place and its own
    // is not counted as walking.
    havePosition_ = false;
    // Scene visits are counted by characters found, so a reloaded scene with a new character
    // counts again.
    if (c) ++scenesVisited_;
  }
  if (!c) return;
  seen_ = true;
  Vector3 p = c->transform()->position();
  // A jump of more than a few metres in one frame is a teleport (a snap spot, a reload), not a walk.
  if (havePosition_ && (p - lastPosition_).magnitude() < 3.0f)
    distance_ += static_cast<double>((p - lastPosition_).magnitude());
  lastPosition_ = p;
  havePosition_ = true;
  // The flags are read by name through the type's field table; a name that is missing or is not a
  // bool is passed over. A state stays in the set once it has been seen.
  const TypeInfo& type = c->GetType();
  for (const char* name : kStates) {
    const FieldInfo* f = type.FindField(name);
    if (f && f->type->kind == TypeDesc::Kind::Bool && *static_cast<bool*>(f->access(c))) states_.insert(name);
  }
  if (auto* ragdoll = c->GetComponent<AdvancedRagdollController>()) {
    if (ragdoll->State != RagdollState::Animated) states_.insert("Ragdolled");
  }
  SampleWeapons(world, *c);
  SampleTargets(world, *c);
  SampleVehicles(Time::deltaTime());
}

void TourReport::SampleTargets(World& world, ThirdPersonController& c) {
  // A broken object is met again on later samples; the set of ids keeps it counted once.
  for (DestructibleObject* d : FindObjectsOfType<DestructibleObject>())
    if (d->isFractured()) broken_.insert(d->GetInstanceID());
  sawTargets_ = sawTargets_ || FindObjectOfType<ShootTargetMovement>() != nullptr;
  // Ammunition: the reserve of a weapon grows only from a box (a reload takes from it).
  for (const Ref<Weapon>& slot : c.Weapons) {
    Weapon* w = slot.get();
    if (!w) continue;
    // A weapon picked up brings its own reserve; only what a weapon already held gains is collected.
    auto last = lastReserve_.find(w->GetInstanceID());
    // Example: a held weapon whose reserve goes from 30 to 50 adds 20, while a reload that takes
    // it from 50 to 38 adds nothing.
    if (last != lastReserve_.end() && last->second >= 0 && w->TotalBullets > last->second)
      ammoCollected_ += w->TotalBullets - last->second;
    // A locked weapon is stored as -1, which the test above rejects. If it unlocks with 60 rounds,
    // those are not counted, but a later rise to 90 counts 30.
    lastReserve_[w->GetInstanceID()] = w->Unlocked ? w->TotalBullets : -1;
  }
  // A punch that lands leaves the punch's impact effect.
  if (GameObject* effect = c.PunchCollisionParticle) {
    // Spawned copies are recognised by name alone: the effect's own name followed by "(Clone)".
    const std::string name = effect->name() + "(Clone)";
    std::set<uint64_t> live;
    for (const auto& go : world.activeScene().objects()) {
      if (go->name() != name) continue;
      live.insert(go->GetInstanceID());
      if (!livePunchEffects_.count(go->GetInstanceID())) ++punchesLanded_;
    }
    // The set is replaced rather than added to, so it holds just the effects alive now; an id that
    // was absent last time is a new punch.
    livePunchEffects_ = std::move(live);
  }
  // On the stairs: the standing foot's sole against the step straight beneath it, on the posed skeleton.
  auto* feet = c.GetComponent<VeskFootPlacement>();
  auto* animator = c.GetComponent<Animator>();
  if (!feet || !animator || !c.IsGrounded) return;
  const struct {
    HumanBodyBones bone;
    float lift;
  } sides[] = {{HumanBodyBones::LeftFoot, feet->LeftFootHeightFromGround},
               {HumanBodyBones::RightFoot, feet->RightFootHeightFromGround}};
  for (const auto& side : sides) {
    Transform* foot = animator->GetBoneTransform(side.bone);
    // A foot 0.3 or more above the ground is taken to be in mid-step and is not measured.
    if (!foot || side.lift >= 0.3f) continue;
    RaycastHit hit;
    const Vector3 at = foot->position();
    // The ray starts 0.5 above the foot, so it also finds a step the foot has sunk into, and its
    // length of 1.5 reaches 1.0 below the foot.
    if (!Physics::Raycast(at + Vector3(0, 0.5f, 0), Vector3::down, hit, 1.5f, feet->GroundLayers.value))
      continue;
    Collider* ground = hit.collider.get();
    // Searching from position 0 makes this a prefix test: "Stair_03" passes and "MainStair" does
    // not.
    if (!ground || ground->gameObject()->name().rfind("Stair", 0) != 0) continue;
    // With the foot at 1.12, a FootHeight of 0.10 and the step at 1.00, the gap is 0.02. The
    // absolute value counts sinking in the same as floating.
    const float gap = std::fabs(at.y - feet->FootHeight - hit.point.y);
    (feet->EnableFootPlacement && feet->enabled() ? stairGapsOn_ : stairGapsOff_).push_back(gap);
  }
}

// Shots, reloads and pickups come from changes in each weapon's fields, while bullets, hits and
// holes come from objects that were not there at the previous sample.
void TourReport::SampleWeapons(World& world, ThirdPersonController& c) {
  for (const Ref<Weapon>& slot : c.Weapons) {
    Weapon* w = slot.get();
    if (!w) continue;
    // Shots are kept by weapon name, so two weapons of one name share a total, though their
    // magazines are followed separately by id. The list keeps the order of first sight for
    // printing.
    if (!shots_.count(w->WeaponName)) {
      weaponNames_.push_back(w->WeaponName);
      shots_[w->WeaponName] = 0;
    }
    const uint64_t id = w->GetInstanceID();
    auto last = lastMagazine_.find(id);
    if (last != lastMagazine_.end()) {
      // A shot takes one round out of the magazine; a reload puts rounds back.
      if (w->BulletsAmounts < last->second) shots_[w->WeaponName] += last->second - w->BulletsAmounts;
      // A fall from 12 to 9 adds three shots. A rise counts as one reload however many rounds went
      // in, so a magazine filled in several steps over several frames counts once per step.
      if (w->BulletsAmounts > last->second) ++reloads_;
    }
    lastMagazine_[id] = w->BulletsAmounts;
    auto owned = lastUnlocked_.find(id);
    // A pickup needs an earlier sample in which the weapon was locked; one already unlocked when
    // first seen does not count.
    if (owned != lastUnlocked_.end() && !owned->second && w->Unlocked) pickedUp_.insert(w->WeaponName);
    lastUnlocked_[id] = w->Unlocked;
  }

  std::set<uint64_t> bullets;
  for (Bullet* b : FindObjectsOfType<Bullet>()) {
    bullets.insert(b->GetInstanceID());
    // A bullet that appears and vanishes between two samples is missed, so this total can be lower
    // than the shots.
    if (!liveBullets_.count(b->GetInstanceID())) ++bullets_;
    // The effect names are learned from live bullets and kept, because the effects can still be in
    // the scene after the bullet has gone.
    if (GameObject* t = b->DestroyBulletParticle) impactNames_.insert(t->name() + "(Clone)");
    if (GameObject* t = b->BulletHole) holeNames_.insert(t->name() + "(Clone)");
  }
  liveBullets_ = std::move(bullets);

  // Impact effects are the hits; the holes are what the hits leave behind.
  if (impactNames_.empty() && holeNames_.empty()) return;
  std::set<uint64_t> impacts, holes;
  // One pass sorts the objects into impacts and holes; a name found in both sets counts as an
  // impact.
  for (const auto& go : world.activeScene().objects()) {
    const std::string& name = go->name();
    if (impactNames_.count(name)) {
      impacts.insert(go->GetInstanceID());
      if (!liveImpacts_.count(go->GetInstanceID())) ++hits_;
    } else if (holeNames_.count(name)) {
      holes.insert(go->GetInstanceID());
      if (!liveHoles_.count(go->GetInstanceID())) {
        ++holes_;
        // A hole sticks to what the bullet hit: on a sliding target's board, a target hit.
        if (Transform* on = go->transform()->parent();
            on && on->gameObject()->GetComponentInParent<ShootTargetMovement>(true))
          ++targetHits_;
      }
    }
  }
  // Keeping just the current ids means each effect is counted on the first sample that sees it.
  liveImpacts_ = std::move(impacts);
  liveHoles_ = std::move(holes);
}

void TourReport::SampleVehicles(float dt) {
  for (Vehicle* v : FindObjectsOfType<Vehicle>()) {
    sawVehicles_ = true;
    const Rigidbody* body = v->GetComponent<Rigidbody>();
    const float speed = body ? body->speed() : 0.0f;
    const Vector3 p = v->transform()->position();
    // A vehicle seen for the first time is stored with its present position and speed, so it adds
    // no distance and no crash; for a known one the stored track is left as it was.
    auto [it, fresh] = vehicles_.try_emplace(v->creationIndex(), VehicleTrack{p, speed});
    VehicleTrack& track = it->second;
    // Only a vehicle that is on adds to these totals, but its position and speed are stored below
    // in any case, so being moved while off is not counted when it is switched on.
    if (!fresh && v->IsOn) {
      const float step = (p - track.lastPosition).magnitude();
      if (step < 10.0f) driven_ += static_cast<double>(step);  // more is a teleport, not a drive
      if (speed > topSpeed_) topSpeed_ = speed;
      // A drop from 12 to 7 m/s between samples is a crash; 12 to 9 is not, nor is a larger loss
      // spread thinly over several frames.
      if (track.lastSpeed - speed > kCrashSpeedLoss) ++crashes_;
    }
    // Time is added per vehicle, on or off, so two vehicles overturned for one second give two
    // seconds.
    if (v->IsOverturned) overturned_ += static_cast<double>(dt);
    track.lastPosition = p;
    track.lastSpeed = speed;
  }
}

void TourReport::SampleCar() {
  CarkitCar* car = car_.get();
  if (!car) {
    car = FindObjectOfType<CarkitCar>();
    car_ = car;
    if (!car) return;
    // Starting from the car's present position makes the first step zero.
    carLast_ = car->transform()->position();
    carSeen_ = true;
    // A new scene's settings start where that scene has them.
    const CarkitSettings* settings = CarkitSettings::Instance();
    driftWasOn_ = settings && settings->behaviorType == CarkitBehaviorType::Drift;
  }
  const Vector3 p = car->transform()->position();
  // At 60 frames a second, a step of 3 m would mean 180 m/s. Steps that long are left out of the
  // distance and counted as teleports instead.
  const float step = (p - carLast_).magnitude();
  // More than a few metres in one frame is a teleport, not a drive.
  if (step < 3.0f)
    carDistance_ += static_cast<double>(step);
  else
    ++carTeleports_;
  carLast_ = p;
  if (const Rigidbody* body = car->rigid()) carTopSpeed_ = std::max(carTopSpeed_, body->speed());
  const CarkitSettings* settings = CarkitSettings::Instance();
  const bool drift = settings && settings->behaviorType == CarkitBehaviorType::Drift;
  // Only changes between samples count, so staying in drift adds nothing.
  if (drift && !driftWasOn_) ++driftOn_;
  if (!drift && driftWasOn_) ++driftOff_;
  driftWasOn_ = drift;
}

void TourReport::SampleCustomisation() {
  CarCustomiseScreen* screen = customise_.get();
  if (!screen) {
    screen = FindObjectOfType<CarCustomiseScreen>();
    customise_ = screen;
    // A screen without a car (the Hub's way to the garage) has nothing to tell.
    if (!screen || !screen->TargetCar()) return;
    customiseSeen_ = true;
  }
  // The car is checked again on every sample, because the remembered screen can lose it later.
  if (!screen->TargetCar()) return;
  // Taking the maximum keeps the highest reading when a later car's count starts lower.
  if (const CarkitTyreSmoke* smoke = screen->TargetCar()->GetComponent<CarkitTyreSmoke>())
    smokePuffs_ = std::max(smokePuffs_, smoke->puffsEmitted());
  rideBefore_ = screen->rideHeightBeforeSuspension();
  rideAfter_ = screen->rideHeightAtClose();
  // The text below is rebuilt only when the change count differs from the one last seen; the ride
  // heights above are read on every sample.
  if (screen->changes() == customiseChanges_) return;
  customiseChanges_ = screen->changes();
  const CarkitCustomisation& c = screen->customisation();
  auto colour = [](int rgb) {
    if (rgb == CarkitCustomisation::kSceneColor) return std::string("as built");
    // Eight characters hold the hash sign, six hex digits and the terminator.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", rgb);
    return std::string(hex);
  };
  char line[256];
  // The wheel style is stored from 0 and printed from 1, and the angles and suspension steps are
  // printed with their sign.
  std::snprintf(
      line, sizeof line,
      "wheel style %d, camber front %+d deg rear %+d deg, suspension front %+d rear %+d, body %s, smoke "
      "%s, headlights %s",
      c.wheelStyle + 1, c.frontCamber, c.rearCamber, c.frontSuspension, c.rearSuspension,
      colour(c.bodyColor).c_str(), colour(c.smokeColor).c_str(), colour(c.headlightColor).c_str());
  customised_ = line;
}

// Every other sound played, by clip, with how often it started and, for the loops, the pitch range
// and the highest volume it went through ("engine_loop.wav 1 (pitch 0.35-1.62, loudest 0.90)").
void TourReport::PrintSounds(World& world) const {
  auto* audio = world.GetSubsystem<AudioSubsystem>();
  NullAudioBackend* backend = audio ? audio->nullBackend() : nullptr;
  // The play history exists only on the null audio backend, so with another one no sounds line is
  // printed.
  if (!backend) return;
  struct Tally {
    int plays = 0;
    bool loop = false;
    float lowest = 0, highest = 0, loudest = 0;
  };
  std::map<std::string, Tally> sounds;
  for (const auto& play : backend->plays()) {
    // One-shot clips with "step" in their path are left to the footsteps line in Print; a looping
    // clip of that kind is still listed here.
    if (play.oneShot && play.clip.find("step") != std::string::npos) continue;
    std::string name = play.clip;
    // Only the part after the last slash is kept, so clips with the same file name in different
    // folders share one tally.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    Tally& t = sounds[name];
    // The first play sets both ends of the range. Without it the lowest pitch would stay at its
    // initial 0; with it, plays at 0.80 and 1.20 give 0.80-1.20.
    if (t.plays++ == 0) t.lowest = play.lowestPitch, t.highest = play.highestPitch;
    t.loop = t.loop || play.loop;
    t.lowest = std::min(t.lowest, play.lowestPitch);
    t.highest = std::max(t.highest, play.highestPitch);
    t.loudest = std::max(t.loudest, play.loudest);
  }
  std::string line;
  // The map is sorted by name, so the order of the line does not depend on which sound played
  // first.
  for (const auto& [name, t] : sounds) {
    // A long clip name is cut to fit the buffer rather than overrunning it.
    char entry[160];
    if (t.loop)
      std::snprintf(entry, sizeof entry, "%s %d (pitch %.2f-%.2f, loudest %.2f)", name.c_str(), t.plays,
                    static_cast<double>(t.lowest), static_cast<double>(t.highest),
                    static_cast<double>(t.loudest));
    else
      std::snprintf(entry, sizeof entry, "%s %d", name.c_str(), t.plays);
    line += std::string(line.empty() ? "" : ", ") + entry;
  }
  std::printf("sounds played: %s\n", line.empty() ? "none" : line.c_str());
}

void TourReport::Print(World& world) const {
  // Without a character even the car and helicopter totals go unprinted.
  if (!seen_) return;
  std::printf("the character covered %.1f m over %d scene visit%s\n", distance_, scenesVisited_,
              scenesVisited_ == 1 ? "" : "s");
  std::string seen;
  for (const char* name : kStates)
    if (states_.count(name)) seen += std::string(seen.empty() ? "" : ", ") + name;
  // This state comes from the ragdoll's own state rather than from a flag in kStates, so it is
  // added separately at the end.
  if (states_.count("Ragdolled")) seen += std::string(seen.empty() ? "" : ", ") + "Ragdolled";
  std::printf("states seen: %s\n", seen.empty() ? "none" : seen.c_str());
  int footsteps = 0;
  std::set<std::string> surfaces;
  if (auto* audio = world.GetSubsystem<AudioSubsystem>()) {
    if (NullAudioBackend* backend = audio->nullBackend()) {
      for (const auto& play : backend->plays()) {
        if (!play.oneShot || play.clip.find("step") == std::string::npos) continue;
        ++footsteps;
        // The set holds clip paths, so five footsteps from two clips print as 5 (2 different
        // sounds).
        surfaces.insert(play.clip);
      }
    }
  }
  std::printf("footsteps played: %d (%zu different sounds)\n", footsteps, surfaces.size());
  PrintSounds(world);
  if (sawVehicles_)
    std::printf("driving: %.1f m driven, top speed %.1f m/s, %.1f s overturned, %d crash%s\n", driven_,
                static_cast<double>(topSpeed_), overturned_, crashes_, crashes_ == 1 ? "" : "es");
  if (helicopter_ || flights_ > 0)
    std::printf("helicopter: boarded %d time%s, climbed %.1f m, %.1f s in the air\n", flights_,
                flights_ == 1 ? "" : "s", static_cast<double>(heliHighest_ - heliStartY_), heliAirborne_);
  if (carSeen_)
    std::printf(
        "car: drove %.1f m, top speed %.1f m/s, drift switched on %d time%s and off %d time%s, teleported %d "
        "time%s\n",
        carDistance_, static_cast<double>(carTopSpeed_), driftOn_, driftOn_ == 1 ? "" : "s", driftOff_,
        driftOff_ == 1 ? "" : "s", carTeleports_, carTeleports_ == 1 ? "" : "s");
  if (customiseSeen_) {
    if (customiseChanges_ == 0)
      std::printf("car customised: no changes\n");
    else
      std::printf("car customised: %d change%s to %s\n", customiseChanges_, customiseChanges_ == 1 ? "" : "s",
                  customised_.c_str());
    // A negative height means there is no measurement, so both must be present. Going from 0.350 m
    // to 0.320 m prints -3.0 cm.
    if (rideBefore_ >= 0 && rideAfter_ >= 0)
      std::printf("car ride height: %.3f m before the suspension change, %.3f m after (%+.1f cm)\n",
                  static_cast<double>(rideBefore_), static_cast<double>(rideAfter_),
                  static_cast<double>((rideAfter_ - rideBefore_) * 100));
    std::printf("car tyre smoke: %d puff%s\n", smokePuffs_, smokePuffs_ == 1 ? "" : "s");
  }

  // Everything below, the stairs lines included, is left out when no weapon was seen.
  if (weaponNames_.empty()) return;

  std::string picked;
  for (const std::string& name : weaponNames_)
    if (pickedUp_.count(name)) picked += std::string(picked.empty() ? "" : ", ") + name;
  std::printf("weapons picked up: %zu%s\n", pickedUp_.size(),
              picked.empty() ? "" : (" (" + picked + ")").c_str());
  std::string fired;
  int total = 0;
  for (const std::string& name : weaponNames_) {
    // The lookup cannot fail, since SampleWeapons adds a name to the list and to the shot counts
    // together.
    const int n = shots_.at(name);
    if (n == 0) continue;
    total += n;
    fired += std::string(fired.empty() ? "" : ", ") + name + " " + std::to_string(n);
  }
  std::printf("shots fired: %s\n",
              fired.empty() ? "none" : (fired + " (" + std::to_string(total) + " in all)").c_str());
  std::printf("bullets spawned: %d, hits: %d, bullet holes left: %d, reloads: %d\n", bullets_, hits_, holes_,
              reloads_);
  std::printf("objects broken: %zu, ammunition collected: %d, punches landed: %d\n", broken_.size(),
              ammoCollected_, punchesLanded_);
  if (sawTargets_) std::printf("sliding targets hit: %d\n", targetHits_);
  auto gap = [](float g) {
    // The first four characters of the number in centimetres are kept: 0.0234 gives "2.34 cm" and
    // 0.123 gives "12.3 cm". A negative value is the mark for an empty list.
    return g < 0 ? std::string("not walked") : std::to_string(g * 100).substr(0, 4) + " cm";
  };
  // Both lists are empty when no standing foot was ever measured on a stair.
  if (stairGapsOn_.empty() && stairGapsOff_.empty()) return;
  auto largest = [](const std::vector<float>& gaps) {
    return gaps.empty() ? -1.0f : *std::max_element(gaps.begin(), gaps.end());
  };
  // The largest gap is set by footfalls that straddle a step's edge; the median tells the usual stance.
  auto median = [](std::vector<float> gaps) {
    if (gaps.empty()) return -1.0f;
    // The list is taken by value because nth_element reorders it. With an even number of gaps this
    // picks the upper of the middle two: for 1, 2, 3 and 4 it gives 3.
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    return gaps[gaps.size() / 2];
  };
  std::printf("stairs: largest foot-to-ground gap %s with foot placement on, %s with it off\n",
              gap(largest(stairGapsOn_)).c_str(), gap(largest(stairGapsOff_)).c_str());
  std::printf("stairs: median foot-to-ground gap %s with foot placement on, %s with it off\n",
              gap(median(stairGapsOn_)).c_str(), gap(median(stairGapsOff_)).c_str());
}

}  // namespace vesk
