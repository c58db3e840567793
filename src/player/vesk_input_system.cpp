#include "player/vesk_input_system.h"

#include <string_view>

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
  using S = VeskInputSystem;
  t.ExecutionOrder(kExecutionOrder);
  t.Hidden("Game", &S::Game)
      .Hidden("MoveHorizontal", &S::MoveHorizontal)
      .Hidden("MoveVertical", &S::MoveVertical)
      .Hidden("RotateHorizontal", &S::RotateHorizontal)
      .Hidden("RotateVertical", &S::RotateVertical);
  t.Group("Mobile Inputs")
      .Field("MovementJoystick", &S::MovementJoystick)
      .Field("Touchfield", &S::Touchfield)
      .Field("ShotButtonTouchfield", &S::ShotButtonTouchfield);
  t.Group("");
  t.Hidden("ShotButton", &S::ShotButton)
      .Hidden("AimingButton", &S::AimingButton)
      .Hidden("ReloadButton", &S::ReloadButton)
      .Hidden("RunButton", &S::RunButton)
      .Hidden("RunButtonRight", &S::RunButtonRight)
      .Hidden("JumpButton", &S::JumpButton)
      .Hidden("CrouchButton", &S::CrouchButton)
      .Hidden("RollButton", &S::RollButton)
      .Hidden("PickWeaponButton", &S::PickWeaponButton)
      .Hidden("EnterVehicleButton", &S::EnterVehicleButton)
      .Hidden("NextWeaponButton", &S::NextWeaponButton)
      .Hidden("PreviousWeaponButton", &S::PreviousWeaponButton)
      .Hidden("RightButton", &S::RightButton)
      .Hidden("LeftButton", &S::LeftButton)
      .Hidden("ForwardButton", &S::ForwardButton)
      .Hidden("BackButton", &S::BackButton)
      .Hidden("BrakeButton", &S::BrakeButton);
  t.Hidden("PressedShooting", &S::PressedShooting)
      .Hidden("PressedShootingDown", &S::PressedShootingDown)
      .Hidden("PressedShootingUp", &S::PressedShootingUp)
      .Hidden("PressedAiming", &S::PressedAiming)
      .Hidden("PressedAimingDown", &S::PressedAimingDown)
      .Hidden("PressedAimingUp", &S::PressedAimingUp)
      .Hidden("PressedJump", &S::PressedJump)
      .Hidden("PressedJumpDown", &S::PressedJumpDown)
      .Hidden("PressedJumpUp", &S::PressedJumpUp)
      .Hidden("PressedRun", &S::PressedRun)
      .Hidden("PressedRunDown", &S::PressedRunDown)
      .Hidden("PressedRunUp", &S::PressedRunUp)
      .Hidden("PressedRoll", &S::PressedRoll)
      .Hidden("PressedRollDown", &S::PressedRollDown)
      .Hidden("PressedRollUp", &S::PressedRollUp)
      .Hidden("PressedCrouch", &S::PressedCrouch)
      .Hidden("PressedCrouchDown", &S::PressedCrouchDown)
      .Hidden("PressedCrouchUp", &S::PressedCrouchUp)
      .Hidden("PressedReload", &S::PressedReload)
      .Hidden("PressedReloadDown", &S::PressedReloadDown)
      .Hidden("PressedReloadUp", &S::PressedReloadUp)
      .Hidden("PressedPickupWeapon", &S::PressedPickupWeapon)
      .Hidden("PressedPickupWeaponDown", &S::PressedPickupWeaponDown)
      .Hidden("PressedPickupWeaponUp", &S::PressedPickupWeaponUp)
      .Hidden("PressedEnterVehicle", &S::PressedEnterVehicle)
      .Hidden("PressedEnterVehicleDown", &S::PressedEnterVehicleDown)
      .Hidden("PressedEnterVehicleUp", &S::PressedEnterVehicleUp)
      .Hidden("PressedPreviousWeapon", &S::PressedPreviousWeapon)
      .Hidden("PressedPreviousWeaponDown", &S::PressedPreviousWeaponDown)
      .Hidden("PressedPreviousWeaponUp", &S::PressedPreviousWeaponUp)
      .Hidden("PressedNextWeapon", &S::PressedNextWeapon)
      .Hidden("PressedNextWeaponDown", &S::PressedNextWeaponDown)
      .Hidden("PressedNextWeaponUp", &S::PressedNextWeaponUp);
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
