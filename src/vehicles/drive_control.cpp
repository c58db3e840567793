// The character getting into, riding and leaving one of the game's own
// vehicles: held at the seat with its collider a trigger and gravity off,
// unarmed, while the vehicle is switched on; the enter button toggles.
#include "combat/weapon.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_animation.h"
#include "player/third_person_controller.h"
#include "player/vesk_input.h"
#include "vehicles/vehicle.h"

namespace vesk {

void ThirdPersonController::DriveControl() {
  using A = ThirdPersonAnimation;
  Animator* animator = anim;
  Vehicle* vehicle = VehicleInArea;
  Collider* capsule = GetComponent<Collider>();
  Rigidbody* body = rb;
  if (animator) animator->SetBool(A::driving, IsDriving);

  if (IsDriving && vehicle) {
    CanMove = false;
    IsCrouched = false;
    IsJumping = false;
    VelocityMultiplier = 0;
    if (Rigidbody* car = vehicle->rb; car && body) body->SetVelocity(car->velocity());

    // The weapon is put away, not dropped: weapon handling can draw it again later.
    WeaponID = -1;
    IsArmedWeight = 0;
    IsArmed = false;
    if (Weapon* weapon = WeaponInUse) weapon->gameObject()->SetActive(false);
    WeaponInUse.Reset();

    if (animator) {
      animator->SetBool(A::crouched, false);
      animator->SetLayerWeight(A::ArmedLayer, IsArmedWeight);
      animator->SetBool(A::armed, IsArmed);
      animator->SetBool(A::isgrounded, true);
      animator->SetBool(A::running, false);
      animator->SetFloat(A::bodyrotation, 0.0f);
    }
    if (Transform* seat = vehicle->PlayerLocation)
      transform()->SetPositionAndRotation(seat->position(), seat->rotation());
    if (capsule) capsule->SetIsTrigger(true);
    if (body) body->SetUseGravity(false);
    vehicle->IsOn = true;
  } else {
    if (capsule) capsule->SetIsTrigger(false);
    if (body) body->SetUseGravity(true);
    if (vehicle) vehicle->IsOn = false;
  }

  if (VeskInput::GetButtonDown(VeskInput::Buttons::EnterVehicleButton)) {
    if (IsDriving) {
      IsDriving = false;
      transform()->SetEulerAngles({0.0f, transform()->eulerAngles().y, 0.0f});
      if (vehicle) {
        // Out on the seat's left side, at the height of the vehicle's origin.
        const float side = vehicle->TypeOfVehicle == VehicleType::Car ? 1.2f : 0.5f;
        transform()->SetPosition(vehicle->transform()->position() - transform()->right() * side);
        vehicle->IgnoreDriverCollisions(*gameObject(), false);
      }
    } else if (vehicle) {
      // Held inside the cab, the body and its limbs must not push the vehicle they sit in.
      vehicle->IgnoreDriverCollisions(*gameObject(), true);
      IsDriving = true;
      ToEnterVehicle = false;
      IsReloading = false;
    }
  }

  if (!vehicle) IsDriving = false;
}

}  // namespace vesk
