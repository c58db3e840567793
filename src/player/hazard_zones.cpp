// The character's reactions to tagged volumes: a vehicle's entry area makes
// that vehicle the one to get into, a dead zone kills, a ragdoll zone knocks
// the character down. Dead and ragdoll zones work as triggers and as solid
// colliders alike.
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "player/advanced_ragdoll_controller.h"
#include "player/third_person_controller.h"
#include "vehicles/vehicle.h"

namespace vesk {

namespace {

constexpr const char* kVehicleArea = "VehicleArea";
constexpr const char* kDeadZone = "DeadZone";
constexpr const char* kRagdollZone = "RagdollZone";

// A dead zone only empties the health; the death itself comes at the next
// death check of the input step.
void HazardContact(ThirdPersonController& character, const GameObject& other) {
  if (other.CompareTag(kDeadZone)) {
    character.Health = 0;
    Log::Info("Killed by Dead Zone");
  }
  if (other.CompareTag(kRagdollZone)) {
    if (AdvancedRagdollController* ragdoll = character.advancedRagdollController) {
      ragdoll->State = RagdollState::Ragdolled;
      Log::Info("Ragdolled");
    }
  }
}

}  // namespace

void ThirdPersonController::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* zone = other->gameObject();
  // While driving, the vehicle the character sits in stays the one it leaves by.
  if (zone->CompareTag(kVehicleArea) && !IsDriving) {
    VehicleInArea = zone->GetComponentInParent<Vehicle>();
    ToEnterVehicle = true;
  }
  HazardContact(*this, *zone);
}

void ThirdPersonController::OnTriggerExit(Collider* other) {
  if (!other || !other->gameObject()->CompareTag(kVehicleArea) || IsDriving) return;
  VehicleInArea.Reset();
  ToEnterVehicle = false;
}

void ThirdPersonController::OnCollisionEnter(const Collision& collision) {
  if (GameObject* other = collision.gameObject()) HazardContact(*this, *other);
}

}  // namespace vesk
