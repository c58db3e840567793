#include "app/tour_report.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_settings.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/physics/rigidbody.h"
#include "player/advanced_ragdoll_controller.h"
#include "player/third_person_controller.h"

namespace vesk {
namespace {
// The character's flags worth telling, in the order they are printed.
const char* const kStates[] = {"IsMoving",    "IsRunning", "IsCrouched", "IsJumping",
                               "IsRolling",   "IsSliding", "IsAiming",   "IsAttacking",
                               "IsReloading", "IsDriving", "IsDead"};
}  // namespace

void TourReport::Sample(World& world) {
  HelicopterController* heli = helicopter_.get();
  if (!heli) {
    heli = FindObjectOfType<HelicopterController>(true);
    helicopter_ = heli;
    if (heli) heliStartY_ = heliHighest_ = heli->transform()->position().y;
  }
  if (heli) {
    if (heli->enabled() && !heliWasOn_) ++flights_;
    heliWasOn_ = heli->enabled();
    heliHighest_ = std::max(heliHighest_, heli->transform()->position().y);
    if (heli->enabled() && !heli->IsOnGround()) heliAirborne_ += Time::deltaTime();
  }
  SampleCar();
  ThirdPersonController* c = character_.get();
  if (!c) {
    c = FindObjectOfType<ThirdPersonController>();
    character_ = c;
    havePosition_ = false;
    if (c) ++scenesVisited_;
  }
  if (!c) return;
  seen_ = true;
  Vector3 p = c->transform()->position();
  // A jump of more than a few metres in one frame is a teleport (a snap spot, a reload), not a walk.
  if (havePosition_ && (p - lastPosition_).magnitude() < 3.0f) distance_ += (p - lastPosition_).magnitude();
  lastPosition_ = p;
  havePosition_ = true;
  const TypeInfo& type = c->GetType();
  for (const char* name : kStates) {
    const FieldInfo* f = type.FindField(name);
    if (f && f->type->kind == TypeDesc::Kind::Bool && *static_cast<bool*>(f->access(c))) states_.insert(name);
  }
  if (auto* ragdoll = c->GetComponent<AdvancedRagdollController>()) {
    if (ragdoll->State != RagdollState::Animated) states_.insert("Ragdolled");
  }
  (void)world;
}

void TourReport::SampleCar() {
  CarkitCar* car = car_.get();
  if (!car) {
    car = FindObjectOfType<CarkitCar>();
    car_ = car;
    if (!car) return;
    carLast_ = car->transform()->position();
    carSeen_ = true;
    // A new scene's settings start where that scene has them.
    const CarkitSettings* settings = CarkitSettings::Instance();
    driftWasOn_ = settings && settings->behaviorType == CarkitBehaviorType::Drift;
  }
  const Vector3 p = car->transform()->position();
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
  if (drift && !driftWasOn_) ++driftOn_;
  if (!drift && driftWasOn_) ++driftOff_;
  driftWasOn_ = drift;
}

void TourReport::Print(World& world) const {
  if (!seen_) return;
  std::printf("the character covered %.1f m over %d scene visit%s\n", distance_, scenesVisited_,
              scenesVisited_ == 1 ? "" : "s");
  std::string seen;
  for (const char* name : kStates)
    if (states_.count(name)) seen += std::string(seen.empty() ? "" : ", ") + name;
  if (states_.count("Ragdolled")) seen += std::string(seen.empty() ? "" : ", ") + "Ragdolled";
  std::printf("states seen: %s\n", seen.empty() ? "none" : seen.c_str());
  int footsteps = 0;
  std::set<std::string> surfaces;
  if (auto* audio = world.GetSubsystem<AudioSubsystem>()) {
    if (NullAudioBackend* backend = audio->nullBackend()) {
      for (const auto& play : backend->plays()) {
        if (!play.oneShot || play.clip.find("step") == std::string::npos) continue;
        ++footsteps;
        surfaces.insert(play.clip);
      }
    }
  }
  std::printf("footsteps played: %d (%zu different sounds)\n", footsteps, surfaces.size());
  if (helicopter_ || flights_ > 0)
    std::printf("helicopter: boarded %d time%s, climbed %.1f m, %.1f s in the air\n", flights_,
                flights_ == 1 ? "" : "s", static_cast<double>(heliHighest_ - heliStartY_), heliAirborne_);
  if (carSeen_)
    std::printf(
        "car: drove %.1f m, top speed %.1f m/s, drift switched on %d time%s and off %d time%s, teleported %d "
        "time%s\n",
        carDistance_, static_cast<double>(carTopSpeed_), driftOn_, driftOn_ == 1 ? "" : "s", driftOff_,
        driftOff_ == 1 ? "" : "s", carTeleports_, carTeleports_ == 1 ? "" : "s");
}

}  // namespace vesk
