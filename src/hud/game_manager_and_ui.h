#pragma once
// The level's HUD component: each frame it reads the player character and
// the weapon in its hands and updates the crosshair (which widens with the
// weapon's spread), the scope overlay, the weapon's name and bullet counts,
// the health bar and the interaction prompt; it hides the whole HUD on death
// and on F2, and in phone mode it swaps the on-foot and the driving touch
// panels. Other components read IsMobile and PlayerCharacter.
#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace vesk {

class GameObject;
class Image;
class Text;
class ThirdPersonController;
class Touchfield;

class GameManagerAndUI : public Behaviour {
  VESK_COMPONENT(GameManagerAndUI, Behaviour)

 public:
  /// Update runs after the player character's, so the panels follow IsDriving in the frame it changes.
  static constexpr int kExecutionOrder = 100;
  /// Registers the tuning and runtime fields (and by-name methods) with the type registry.
  static void Reflect(TypeBuilder<GameManagerAndUI>& t);

  /// The player; scene data, found by type at start-up when not set.
  Ref<ThirdPersonController> PlayerCharacter;
  /// Phone mode: touch controls are used and shown; scene data, never changed by the code.
  bool IsMobile = false;
  /// Hides the whole HUD (and the crosshair) while the player is dead; scene data.
  bool HiddenAllUiWhenDie = false;
  /// F2 shows and hides the whole HUD; scene data.
  bool HiddenUIWhenPressF2 = false;
  /// Root of the whole HUD, switched off on death and by F2; scene data.
  Ref<GameObject> All_UI;
  /// Root of all touch controls; scene data.
  Ref<GameObject> MobileUIPanel;
  /// Touch buttons for moving on foot; scene data.
  Ref<GameObject> MobileButtonsPanel;
  /// Touch buttons for driving; scene data.
  Ref<GameObject> MobileButtonsDrivingPanel;
  /// Shows the interaction prompt (pick up a weapon, drive a vehicle); scene data.
  bool ShowInteractText = false;
  /// The interaction prompt's label; scene data.
  Ref<Text> InteractText;
  /// The touch-drag area on the object "Touch"; found at start-up, only switched on or off here.
  Ref<Touchfield> MobileTouchfield;
  /// Panel switching is active; false until 0.1 s after start-up.
  bool ControlMobilePanels = false;
  /// Runs the crosshair and scope logic at all; scene data.
  bool ScaleCrosshairWithPrecision = false;
  /// Hides the crosshair while driving; scene data.
  bool HiddenWhenDriving = false;
  /// The crosshair image, scaled uniformly by CurrentSize; scene data.
  Ref<Image> Crosshair;
  /// How strongly the weapon's spread widens the crosshair (scale added per frame per unit of spread ÷ 3);
  /// scene data.
  float CrosshairSensibility = 0.15f;
  /// The crosshair's local scale at start-up, the size it shrinks back to; taken at start-up.
  Vector3 CrosshairStartSize;
  /// Current uniform scale of the crosshair; eased toward the start size, grown by spread.
  float CurrentSize = 0;
  /// Full-screen scope overlay, shown while aiming a scoped weapon; scene data.
  Ref<Image> Scope;
  /// Shows the weapon's name and bullet counts; scene data.
  bool DisplayWeaponInformation = false;
  /// Label of the weapon's name; scene data.
  Ref<Text> WeaponName;
  /// Label of the bullet counts ("7/120" in white) or "No ammo" (red); scene data.
  Ref<Text> BulletsCount;
  /// Drives the health bar; scene data.
  bool DisplayHeatlhBar = false;
  /// Filled image of the player's health, fill amount 0..1 eased toward Health / 100; scene data.
  Ref<Image> HealthBar;

  /// Turns panel switching on; run by name 0.1 s after start-up.
  void enable_mobile_panels_controll();
  /// Shows the touch panel that fits (on foot or driving), or hides all touch controls off phones.
  void MobileUI();
  /// Eases the crosshair back to its start size, widens it by the weapon's spread, shows the scope
  /// while aiming a scoped weapon and hides the crosshair while driving.
  void ControllCrosshair();
  /// Writes the weapon's name and its bullet counts, or empties both labels when unarmed.
  void DisplayWeaponInfo();
  /// Eases the health bar's fill toward the player's health.
  void DisplayHealth();

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowInteractPrompt();
};

}  // namespace vesk
