#pragma once
// The game's controls as gameplay reads them: four analogue axes and eleven
// buttons (went down, held, came up), merged each frame from the keyboard,
// mouse and game pad and from the on-screen touch controls by the scene's
// VeskInputSystem. Safe to call from any routine on the main thread; with no
// VeskInputSystem in the scene every axis reads 0 and every button false.
#include "platform/core/object.h"

namespace vesk {

class VeskInputSystem;

class VeskInput {
 public:
  /// The analogue axes.
  enum class Axis : int {
    MoveHorizontal = 0,    ///< movement sideways, −1..1 (+ right)
    MoveVertical = 1,      ///< movement forward, −1..1 (+ forward)
    RotateHorizontal = 2,  ///< camera look sideways, unbounded delta per frame
    RotateVertical = 3,    ///< camera look up and down, unbounded delta per frame
  };

  /// The buttons; each reads as went down / held / came up.
  enum class Buttons : int {
    ShotButton = 0,            ///< fire (or punch)
    AmingButton = 1,           ///< aim
    JumpButton = 2,            ///< jump; held also by the driving brake button
    RunButton = 3,             ///< run
    RollButton = 4,            ///< roll
    CrouchButton = 5,          ///< crouch
    ReloadButton = 6,          ///< reload
    PickupButton = 7,          ///< pick up the weapon under the crosshair
    EnterVehicleButton = 8,    ///< get into or out of a vehicle
    PreviousWeaponButton = 9,  ///< previous weapon
    NextWeaponButton = 10,     ///< next weapon
  };

  /// The scene's input component, re-found whenever the stored one is gone (a scene reload).
  static Ref<VeskInputSystem> InputButtons;

  /// Makes InputButtons refer to a live VeskInputSystem (the running scene's first one), if any.
  static void GetVeskInputInstance();
  /// This frame's value of an axis; 0 for a value outside the enumeration.
  static float GetAxis(Axis axis);
  /// The button went down this frame; false outside the enumeration.
  static bool GetButtonDown(Buttons Button);
  /// The button is held this frame; false outside the enumeration.
  static bool GetButton(Buttons Button);
  /// The button came up this frame; false outside the enumeration.
  static bool GetButtonUp(Buttons Button);
};

}  // namespace vesk
