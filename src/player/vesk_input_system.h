#pragma once
// The scene's one input component: each frame, after the UI has delivered the
// pointer events to the on-screen controls and before any reader runs, it
// merges the engine's virtual buttons and axes (keyboard, mouse, game pad)
// with the touch controls into the values VeskInput hands out. In phone mode
// (GameManagerAndUI::IsMobile) firing, aiming and camera look come from the
// touch controls, and the context buttons are shown only when they apply.
#include "platform/core/component.h"

namespace vesk {

class ButtonVirtual;
class GameManagerAndUI;
class JoystickVirtual;
class Touchfield;

class VeskInputSystem : public Behaviour {
  VESK_COMPONENT(VeskInputSystem, Behaviour)

 public:
  /// Update runs this early so every reader of VeskInput sees this frame's values.
  static constexpr int kExecutionOrder = -100;
  /// Registers the tuning and runtime fields (and by-name methods) with the type registry.
  static void Reflect(TypeBuilder<VeskInputSystem>& t);

  /// The scene's HUD component (phone-mode flag, player); found at set-up.
  Ref<GameManagerAndUI> Game;

  /// Sideways movement, −1..1; written every frame.
  float MoveHorizontal = 0;
  /// Forward movement, −1..1; written every frame.
  float MoveVertical = 0;
  /// Sideways camera look this frame (mouse axis, or touch drag pixels / 5); written every frame.
  float RotateHorizontal = 0;
  /// Up-down camera look this frame (mouse axis, or touch drag pixels / 5); written every frame.
  float RotateVertical = 0;

  /// The on-screen movement stick (editor group "Mobile Inputs"); found at set-up, scene value kept if none.
  Ref<JoystickVirtual> MovementJoystick;
  /// Look area on the object "Touch"; found at set-up, scene value kept if none.
  Ref<vesk::Touchfield> Touchfield;
  /// Look area on the fire button "ShotButton"; found at set-up, scene value kept if none.
  Ref<vesk::Touchfield> ShotButtonTouchfield;

  /// On-screen button on the object "ShotButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> ShotButton;
  /// On-screen button on the object "AimingButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> AimingButton;
  /// On-screen button on the object "ReloadButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> ReloadButton;
  /// On-screen button on the object "RunButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> RunButton;
  /// On-screen button on the object "RightRunButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> RunButtonRight;
  /// On-screen button on the object "JumpButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> JumpButton;
  /// On-screen button on the object "CrouchButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> CrouchButton;
  /// On-screen button on the object "RollButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> RollButton;
  /// On-screen button on the object "WeaponButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> PickWeaponButton;
  /// On-screen button on the object "VehicleButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> EnterVehicleButton;
  /// On-screen button on the object "NextWeaponButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> NextWeaponButton;
  /// On-screen button on the object "PreviousWeaponButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> PreviousWeaponButton;
  /// On-screen button on the object "RightButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> RightButton;
  /// On-screen button on the object "LeftButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> LeftButton;
  /// On-screen button on the object "ForwardButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> ForwardButton;
  /// On-screen button on the object "BackButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> BackButton;
  /// On-screen button on the object "BrakeButton", found at set-up (null when the scene has none).
  Ref<ButtonVirtual> BrakeButton;

  /// The fire button is held; rewritten every frame.
  bool PressedShooting = false;
  /// The fire button went down this frame; rewritten every frame.
  bool PressedShootingDown = false;
  /// The fire button came up this frame; rewritten every frame.
  bool PressedShootingUp = false;
  /// The aim button is held; rewritten every frame.
  bool PressedAiming = false;
  /// The aim button went down this frame; rewritten every frame.
  bool PressedAimingDown = false;
  /// The aim button came up this frame; rewritten every frame.
  bool PressedAimingUp = false;
  /// The jump (also held by the brake button) button is held; rewritten every frame.
  bool PressedJump = false;
  /// The jump (also held by the brake button) button went down this frame; rewritten every frame.
  bool PressedJumpDown = false;
  /// The jump (also held by the brake button) button came up this frame; rewritten every frame.
  bool PressedJumpUp = false;
  /// The run button is held; rewritten every frame.
  bool PressedRun = false;
  /// The run button went down this frame; rewritten every frame.
  bool PressedRunDown = false;
  /// The run button came up this frame; rewritten every frame.
  bool PressedRunUp = false;
  /// The roll button is held; rewritten every frame.
  bool PressedRoll = false;
  /// The roll button went down this frame; rewritten every frame.
  bool PressedRollDown = false;
  /// The roll button came up this frame; rewritten every frame.
  bool PressedRollUp = false;
  /// The crouch button is held; rewritten every frame.
  bool PressedCrouch = false;
  /// The crouch button went down this frame; rewritten every frame.
  bool PressedCrouchDown = false;
  /// The crouch button came up this frame; rewritten every frame.
  bool PressedCrouchUp = false;
  /// The reload button is held; rewritten every frame.
  bool PressedReload = false;
  /// The reload button went down this frame; rewritten every frame.
  bool PressedReloadDown = false;
  /// The reload button came up this frame; rewritten every frame.
  bool PressedReloadUp = false;
  /// The pick up weapon button is held; rewritten every frame.
  bool PressedPickupWeapon = false;
  /// The pick up weapon button went down this frame; rewritten every frame.
  bool PressedPickupWeaponDown = false;
  /// The pick up weapon button came up this frame; rewritten every frame.
  bool PressedPickupWeaponUp = false;
  /// The enter / leave vehicle button is held; rewritten every frame.
  bool PressedEnterVehicle = false;
  /// The enter / leave vehicle button went down this frame; rewritten every frame.
  bool PressedEnterVehicleDown = false;
  /// The enter / leave vehicle button came up this frame; rewritten every frame.
  bool PressedEnterVehicleUp = false;
  /// The previous weapon button is held; rewritten every frame.
  bool PressedPreviousWeapon = false;
  /// The previous weapon button went down this frame; rewritten every frame.
  bool PressedPreviousWeaponDown = false;
  /// The previous weapon button came up this frame; rewritten every frame.
  bool PressedPreviousWeaponUp = false;
  /// The next weapon button is held; rewritten every frame.
  bool PressedNextWeapon = false;
  /// The next weapon button went down this frame; rewritten every frame.
  bool PressedNextWeaponDown = false;
  /// The next weapon button came up this frame; rewritten every frame.
  bool PressedNextWeaponUp = false;

 protected:
  /// Set-up: finds the HUD, the stick, the look areas and the named buttons.
  void Awake() override;
  /// Computes this frame's buttons and axes, then the touch buttons' visibility.
  void Update() override;

 private:
  /// Which of a button's three states a pass computes.
  enum class Edge { Down, Held, Up };
  void ComputeButtons(Edge edge);
  void ComputeAxes();
  void UpdateTouchButtonVisibility();
  bool IsMobile() const;

  // The crouch axis held the crouch down in the previous frame.
  bool crouchAxisHeld_ = false;
};

}  // namespace vesk
