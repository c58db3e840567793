#include "shell/pad_rumble.h"

#include <algorithm>
#include <vector>

#include "combat/weapon.h"
#include "platform/core/register.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_controller.h"
#include "vehicles/vehicle.h"

namespace vesk {

VESK_REGISTER(PadRumble)

void PadRumble::Reflect(TypeBuilder<PadRumble>& t) {
  t.Purpose(
      "Rumbles the game pad on shots, punches, crashes and hard landings, by their strength, when the "
      "setting allows.");
  t.Field(VESK_MEMBER(PadRumble, HardLandingSpeed)).Field(VESK_MEMBER(PadRumble, CrashSpeedLoss));
}

void PadRumble::Start() {
  player_ = FindObjectOfType<ThirdPersonController>();
}

void PadRumble::Update() {
  const ThirdPersonController* p = player_;
  if (!p) return;
  // A shot: the weapon in hand has one bullet less in the magazine.
  const Weapon* w = p->WeaponInUse;
  if (w && w == static_cast<const Weapon*>(weapon_) && w->BulletsAmounts < bullets_)
    Input::Rumble(0.35f, 0.08f);
  weapon_ = p->WeaponInUse;
  bullets_ = w ? w->BulletsAmounts : 0;
  // A punch begins.
  if (p->IsAttacking && !attacking_ && !w) Input::Rumble(0.25f, 0.1f);
  attacking_ = p->IsAttacking;
  // A landing, by the speed it came down at.
  const Rigidbody* body = p->rb;
  if (!p->IsGrounded && body) fall_ = std::min(fall_, body->velocity().y);
  if (p->IsGrounded && !grounded_ && -fall_ >= HardLandingSpeed && !p->IsDriving)
    Input::Rumble(std::clamp((-fall_ - HardLandingSpeed) / 10.0f + 0.3f, 0.3f, 1.0f), 0.25f);
  if (p->IsGrounded) fall_ = 0;
  grounded_ = p->IsGrounded;
  // A crash: the vehicle driven loses much of its speed in one frame.
  const Vehicle* v = p->IsDriving ? static_cast<const Vehicle*>(p->VehicleInArea) : nullptr;
  const Rigidbody* vb = v ? static_cast<const Rigidbody*>(v->rb) : nullptr;
  const float speed = vb ? vb->velocity().magnitude() : -1;
  if (speed >= 0 && drivenSpeed_ >= 0 && drivenSpeed_ - speed >= CrashSpeedLoss)
    Input::Rumble(std::clamp((drivenSpeed_ - speed) / 20.0f, 0.3f, 1.0f), 0.4f);
  drivenSpeed_ = speed;
}

}  // namespace vesk
