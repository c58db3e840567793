#include "player/vesk_input_system.h"

#include <string_view>
#include <vector>

#include "hud/game_manager_and_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "player/button_virtual.h"
#include "player/joystick_virtual.h"
#include "player/third_person_controller.h"
#include "player/touchfield.h"

namespace vesk {

VESK_REGISTER(VeskInputSystem)

void VeskInputSystem::Reflect(TypeBuilder<VeskInputSystem>& t) {
  t.Purpose(
      "The input facade: keyboard, mouse, pad and the touch controls read as one set of buttons and axes.");
  using S = VeskInputSystem;
  t.ExecutionOrder(kExecutionOrder);
  t.Hidden(VESK_MEMBER(S, Game))
      .Hidden(VESK_MEMBER(S, MoveHorizontal))
      .Hidden(VESK_MEMBER(S, MoveVertical))
      .Hidden(VESK_MEMBER(S, RotateHorizontal))
      .Hidden(VESK_MEMBER(S, RotateVertical));
  t.Group("Mobile Inputs")
      .Field(VESK_MEMBER(S, MovementJoystick))
      .Field(VESK_MEMBER(S, Touchfield))
      .Field(VESK_MEMBER(S, ShotButtonTouchfield));
  t.Group("");
  t.Hidden(VESK_MEMBER(S, ShotButton))
      .Hidden(VESK_MEMBER(S, AimingButton))
      .Hidden(VESK_MEMBER(S, ReloadButton))
      .Hidden(VESK_MEMBER(S, RunButton))
      .Hidden(VESK_MEMBER(S, RunButtonRight))
      .Hidden(VESK_MEMBER(S, JumpButton))
      .Hidden(VESK_MEMBER(S, CrouchButton))
      .Hidden(VESK_MEMBER(S, RollButton))
      .Hidden(VESK_MEMBER(S, PickWeaponButton))
      .Hidden(VESK_MEMBER(S, EnterVehicleButton))
      .Hidden(VESK_MEMBER(S, NextWeaponButton))
      .Hidden(VESK_MEMBER(S, PreviousWeaponButton))
      .Hidden(VESK_MEMBER(S, RightButton))
      .Hidden(VESK_MEMBER(S, LeftButton))
      .Hidden(VESK_MEMBER(S, ForwardButton))
      .Hidden(VESK_MEMBER(S, BackButton))
      .Hidden(VESK_MEMBER(S, BrakeButton));
  t.Hidden(VESK_MEMBER(S, PressedShooting))
      .Hidden(VESK_MEMBER(S, PressedShootingDown))
      .Hidden(VESK_MEMBER(S, PressedShootingUp))
      .Hidden(VESK_MEMBER(S, PressedAiming))
      .Hidden(VESK_MEMBER(S, PressedAimingDown))
      .Hidden(VESK_MEMBER(S, PressedAimingUp))
      .Hidden(VESK_MEMBER(S, PressedJump))
      .Hidden(VESK_MEMBER(S, PressedJumpDown))
      .Hidden(VESK_MEMBER(S, PressedJumpUp))
      .Hidden(VESK_MEMBER(S, PressedRun))
      .Hidden(VESK_MEMBER(S, PressedRunDown))
      .Hidden(VESK_MEMBER(S, PressedRunUp))
      .Hidden(VESK_MEMBER(S, PressedRoll))
      .Hidden(VESK_MEMBER(S, PressedRollDown))
      .Hidden(VESK_MEMBER(S, PressedRollUp))
      .Hidden(VESK_MEMBER(S, PressedCrouch))
      .Hidden(VESK_MEMBER(S, PressedCrouchDown))
      .Hidden(VESK_MEMBER(S, PressedCrouchUp))
      .Hidden(VESK_MEMBER(S, PressedReload))
      .Hidden(VESK_MEMBER(S, PressedReloadDown))
      .Hidden(VESK_MEMBER(S, PressedReloadUp))
      .Hidden(VESK_MEMBER(S, PressedPickupWeapon))
      .Hidden(VESK_MEMBER(S, PressedPickupWeaponDown))
      .Hidden(VESK_MEMBER(S, PressedPickupWeaponUp))
      .Hidden(VESK_MEMBER(S, PressedEnterVehicle))
      .Hidden(VESK_MEMBER(S, PressedEnterVehicleDown))
      .Hidden(VESK_MEMBER(S, PressedEnterVehicleUp))
      .Hidden(VESK_MEMBER(S, PressedPreviousWeapon))
      .Hidden(VESK_MEMBER(S, PressedPreviousWeaponDown))
      .Hidden(VESK_MEMBER(S, PressedPreviousWeaponUp))
      .Hidden(VESK_MEMBER(S, PressedNextWeapon))
      .Hidden(VESK_MEMBER(S, PressedNextWeaponDown))
      .Hidden(VESK_MEMBER(S, PressedNextWeaponUp));
}

namespace {

/// Real seconds a look drag is reported per.
constexpr float kLookRateSeconds = 1.0f / 60.0f;

template <class T>
T* ComponentOnObjectNamed(std::string_view name) {
  GameObject* go = GameObject::Find(name);
  return go ? go->GetComponent<T>() : nullptr;
}

void ShowExactlyWhen(const Ref<ButtonVirtual>& button, bool shown) {
  if (ButtonVirtual* b = button) b->gameObject()->SetActive(shown);
}

}  // namespace

void VeskInputSystem::Awake() {
  Game = FindObjectOfType<GameManagerAndUI>();
  // The look areas and the stick may also be wired in the scene; a lookup
  // that finds nothing keeps that value.
  if (auto* tf = ComponentOnObjectNamed<vesk::Touchfield>("Touch")) Touchfield = tf;
  if (auto* tf = ComponentOnObjectNamed<vesk::Touchfield>("ShotButton")) ShotButtonTouchfield = tf;
  if (auto* stick = FindObjectOfType<JoystickVirtual>()) MovementJoystick = stick;

  ShotButton = ComponentOnObjectNamed<ButtonVirtual>("ShotButton");
  AimingButton = ComponentOnObjectNamed<ButtonVirtual>("AimingButton");
  JumpButton = ComponentOnObjectNamed<ButtonVirtual>("JumpButton");
  RunButton = ComponentOnObjectNamed<ButtonVirtual>("RunButton");
  RunButtonRight = ComponentOnObjectNamed<ButtonVirtual>("RightRunButton");
  RollButton = ComponentOnObjectNamed<ButtonVirtual>("RollButton");
  CrouchButton = ComponentOnObjectNamed<ButtonVirtual>("CrouchButton");
  ReloadButton = ComponentOnObjectNamed<ButtonVirtual>("ReloadButton");
  PickWeaponButton = ComponentOnObjectNamed<ButtonVirtual>("WeaponButton");
  EnterVehicleButton = ComponentOnObjectNamed<ButtonVirtual>("VehicleButton");
  PreviousWeaponButton = ComponentOnObjectNamed<ButtonVirtual>("PreviousWeaponButton");
  NextWeaponButton = ComponentOnObjectNamed<ButtonVirtual>("NextWeaponButton");
  RightButton = ComponentOnObjectNamed<ButtonVirtual>("RightButton");
  LeftButton = ComponentOnObjectNamed<ButtonVirtual>("LeftButton");
  ForwardButton = ComponentOnObjectNamed<ButtonVirtual>("ForwardButton");
  BackButton = ComponentOnObjectNamed<ButtonVirtual>("BackButton");
  BrakeButton = ComponentOnObjectNamed<ButtonVirtual>("BrakeButton");
}

bool VeskInputSystem::IsMobile() const {
  const GameManagerAndUI* game = Game;
  return game && game->IsMobile;
}

void VeskInputSystem::Update() {
  ComputeButtons(Edge::Down);
  ComputeButtons(Edge::Held);
  ComputeButtons(Edge::Up);
  ComputeAxes();
  UpdateTouchButtonVisibility();
}

namespace {
// The engine's virtual inputs the facade reads every frame, resolved once.
const InputName kFire1("Fire1");
const InputName kFire2("Fire2");
const InputName kJump("Jump");
const InputName kRun("Run");
const InputName kRoll("Roll");
const InputName kCrouch("Crouch");
const InputName kReload("Reload");
const InputName kInteract("Interact");
const InputName kNext("Next");
const InputName kPrevious("Previous");
const InputName kHorizontal("Horizontal");
const InputName kVertical("Vertical");
const InputName kMouseX("Mouse X");
const InputName kMouseY("Mouse Y");
}  // namespace

void VeskInputSystem::ComputeButtons(Edge edge) {
  auto engine = [edge](const InputName& name) {
    switch (edge) {
      case Edge::Down:
        return Input::GetButtonDown(name);
      case Edge::Held:
        return Input::GetButton(name);
      case Edge::Up:
        return Input::GetButtonUp(name);
    }
    return false;
  };
  auto touch = [edge](const Ref<ButtonVirtual>& button) {
    const ButtonVirtual* b = button;
    if (!b) return false;
    switch (edge) {
      case Edge::Down:
        return b->IsPressedDown;
      case Edge::Held:
        return b->IsPressed;
      case Edge::Up:
        return b->IsPressedUp;
    }
    return false;
  };
  auto pick = [edge](bool& held, bool& down, bool& up) -> bool& {
    return edge == Edge::Down ? down : edge == Edge::Held ? held : up;
  };

  // Firing and aiming come from the touch buttons in phone mode only, so a
  // desktop click on the fire button's area never fires twice.
  const bool mobile = IsMobile();
  pick(PressedShooting, PressedShootingDown, PressedShootingUp) = mobile ? touch(ShotButton) : engine(kFire1);
  pick(PressedAiming, PressedAimingDown, PressedAimingUp) = mobile ? touch(AimingButton) : engine(kFire2);

  pick(PressedJump, PressedJumpDown, PressedJumpUp) = engine(kJump) || touch(JumpButton);
  pick(PressedRun, PressedRunDown, PressedRunUp) = engine(kRun) || touch(RunButton) || touch(RunButtonRight);
  pick(PressedRoll, PressedRollDown, PressedRollUp) = engine(kRoll) || touch(RollButton);
  pick(PressedCrouch, PressedCrouchDown, PressedCrouchUp) = engine(kCrouch) || touch(CrouchButton);
  pick(PressedReload, PressedReloadDown, PressedReloadUp) = engine(kReload) || touch(ReloadButton);
  pick(PressedPickupWeapon, PressedPickupWeaponDown, PressedPickupWeaponUp) =
      engine(kInteract) || touch(PickWeaponButton);
  pick(PressedEnterVehicle, PressedEnterVehicleDown, PressedEnterVehicleUp) =
      engine(kInteract) || touch(EnterVehicleButton);
  pick(PressedNextWeapon, PressedNextWeaponDown, PressedNextWeaponUp) =
      engine(kNext) || touch(NextWeaponButton);
  pick(PressedPreviousWeapon, PressedPreviousWeaponDown, PressedPreviousWeaponUp) =
      engine(kPrevious) || touch(PreviousWeaponButton);
}

void VeskInputSystem::ComputeAxes() {
  // The stick adds its own deflection only. Adding its fallback (the engine
  // axis again while the stick rests) would count a key or pad axis twice, so
  // half a pad stick would already give full speed.
  Vector3 stick;
  if (const JoystickVirtual* j = MovementJoystick) stick = j->InputVector();
  MoveHorizontal = Mathf::Clamp(Input::GetAxis(kHorizontal) + stick.x, -1.0f, 1.0f);
  MoveVertical = Mathf::Clamp(Input::GetAxis(kVertical) + stick.z, -1.0f, 1.0f);

  auto held = [](const Ref<ButtonVirtual>& button) {
    const ButtonVirtual* b = button;
    return b && b->IsPressed;
  };
  // Later overrides win: back over forward, left over right.
  if (held(ForwardButton)) MoveVertical = 1.0f;
  if (held(BackButton)) MoveVertical = -1.0f;
  if (held(RightButton)) MoveHorizontal = 1.0f;
  if (held(LeftButton)) MoveHorizontal = -1.0f;

  // The vehicles read a held jump as the hand brake.
  if (held(BrakeButton)) PressedJump = true;

  if (IsMobile()) {
    Vector2 drag;
    if (const vesk::Touchfield* tf = Touchfield) drag += tf->TouchDistance / 5.0f;
    if (const vesk::Touchfield* tf = ShotButtonTouchfield) drag += tf->TouchDistance / 5.0f;
    // A drag, like the mouse, is reported per 1/60 s of real time, so the
    // camera (which scales the look axes by the frame time) turns with the
    // finger at any frame rate.
    const float frame = Mathf::Min(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    if (frame > 0) drag *= kLookRateSeconds / frame;
    RotateHorizontal = drag.x;
    RotateVertical = drag.y;
  } else {
    RotateHorizontal = Input::GetAxis(kMouseX);
    RotateVertical = Input::GetAxis(kMouseY);
  }

  // A pad's crouch axis gives a held crouch (down) and a stand-up (up) every
  // frame it is pushed; the crouch buttons keep only their down pulse, and
  // holding one cancels the axis's held state.
  const double crouchAxis = static_cast<double>(Input::GetAxis(kCrouch));
  PressedCrouch = crouchAxis < -0.9 && !PressedCrouch;
  const double crouchAxisAgain = static_cast<double>(Input::GetAxis(kCrouch));
  PressedCrouchUp = crouchAxisAgain > 0.9 && !PressedCrouch;
  // A crouch held by the axis ends like a held button: letting go stands the
  // character up, instead of leaving it crouched until the crouch button
  // toggles it.
  const bool axisHolds = crouchAxis < -0.9;
  if (crouchAxisHeld_ && !axisHolds) PressedCrouchUp = true;
  crouchAxisHeld_ = axisHolds;
}

void VeskInputSystem::UpdateTouchButtonVisibility() {
  if (!IsMobile()) return;
  const ThirdPersonController* player = Game->PlayerCharacter;
  if (!player) return;
  ShowExactlyWhen(PickWeaponButton, player->ToPickupWeapon);
  ShowExactlyWhen(ReloadButton, player->IsArmed);
  ShowExactlyWhen(AimingButton, player->IsArmed);
  // With punches the fire button also attacks unarmed, so it stays as authored.
  if (!player->EnabledPunchAttacks) ShowExactlyWhen(ShotButton, player->IsArmed);
  // While driving the same button gets the character out, so it stays as it is.
  if (!player->IsDriving) ShowExactlyWhen(EnterVehicleButton, player->ToEnterVehicle);
}

}  // namespace vesk
