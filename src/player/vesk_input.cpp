/*
 * Answers gameplay's questions about axes and buttons from the fields the scene's VeskInputSystem
 * last wrote; no device is sampled here. Each read first refreshes the shared InputButtons
 * reference, then copies one field out. Axes go through a switch, buttons through a table of
 * member pointers, so the three button queries differ only in the column they pick. Reading clears
 * nothing, so several callers can see the same press.
 */
#include "player/vesk_input.h"

#include <iterator>

#include "platform/core/game_object.h"
#include "player/vesk_input_system.h"

namespace vesk {

Ref<VeskInputSystem> VeskInput::InputButtons;

namespace {

// The three state fields that answer for a button: held, went down, came up.
struct ButtonFields {
  bool VeskInputSystem::*held;
  bool VeskInputSystem::*down;
  bool VeskInputSystem::*up;
};

// Rows match buttons by position alone, so they must keep the order of the Buttons values:
// NextWeaponButton is 10 and picks the eleventh row.
const ButtonFields* FieldsOf(VeskInput::Buttons button) {
  using S = VeskInputSystem;
  static const ButtonFields table[] = {
      {&S::PressedShooting, &S::PressedShootingDown, &S::PressedShootingUp},
      {&S::PressedAiming, &S::PressedAimingDown, &S::PressedAimingUp},
      {&S::PressedJump, &S::PressedJumpDown, &S::PressedJumpUp},
      {&S::PressedRun, &S::PressedRunDown, &S::PressedRunUp},
      {&S::PressedRoll, &S::PressedRollDown, &S::PressedRollUp},
      {&S::PressedCrouch, &S::PressedCrouchDown, &S::PressedCrouchUp},
      {&S::PressedReload, &S::PressedReloadDown, &S::PressedReloadUp},
      {&S::PressedPickupWeapon, &S::PressedPickupWeaponDown, &S::PressedPickupWeaponUp},
      {&S::PressedEnterVehicle, &S::PressedEnterVehicleDown, &S::PressedEnterVehicleUp},
      {&S::PressedPreviousWeapon, &S::PressedPreviousWeaponDown, &S::PressedPreviousWeaponUp},
      {&S::PressedNextWeapon, &S::PressedNextWeaponDown, &S::PressedNextWeaponUp},
  };
  const int i = static_cast<int>(button);
  // A cast can put any int in the enum; with eleven rows, −1 and 11 both give null, which the
  // button queries turn into false.
  if (i < 0 || i >= static_cast<int>(std::size(table))) return nullptr;
  return &table[i];
}

}  // namespace

void VeskInput::GetVeskInputInstance() {
  // A Ref reads null once its object is gone, so a reloaded scene's new
  // component is picked up on the first read after the load.
  if (VeskInputSystem* s = InputButtons; s && !s->IsDestroyPending()) return;
  // If the search finds nothing, the reference stays null and the next read searches again.
  InputButtons = FindObjectOfType<VeskInputSystem>();
}

float VeskInput::GetAxis(Axis axis) {
  GetVeskInputInstance();
  const VeskInputSystem* s = InputButtons;
  if (!s) return 0.0f;
  switch (axis) {
    case Axis::MoveHorizontal:
      return s->MoveHorizontal;
    case Axis::MoveVertical:
      return s->MoveVertical;
    case Axis::RotateHorizontal:
      return s->RotateHorizontal;
    case Axis::RotateVertical:
      return s->RotateVertical;
  }
  return 0.0f;
}

bool VeskInput::GetButtonDown(Buttons Button) {
  GetVeskInputInstance();
  const VeskInputSystem* s = InputButtons;
  const ButtonFields* f = FieldsOf(Button);
  // The null tests come first because the member pointer may only be applied to a live component.
  return s && f && s->*(f->down);
}

bool VeskInput::GetButton(Buttons Button) {
  GetVeskInputInstance();
  const VeskInputSystem* s = InputButtons;
  const ButtonFields* f = FieldsOf(Button);
  return s && f && s->*(f->held);
}

bool VeskInput::GetButtonUp(Buttons Button) {
  GetVeskInputInstance();
  const VeskInputSystem* s = InputButtons;
  const ButtonFields* f = FieldsOf(Button);
  return s && f && s->*(f->up);
}

}  // namespace vesk
