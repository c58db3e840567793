#pragma once
// The level's HUD component: the player reference, the IsMobile switch that
// decides whether the touch controls are used and shown, and the swap between
// the on-foot and the driving touch panels. Other components read IsMobile
// and PlayerCharacter.
#include "platform/core/component.h"

namespace vesk {

class GameObject;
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
  /// Root of all touch controls; scene data.
  Ref<GameObject> MobileUIPanel;
  /// Touch buttons for moving on foot; scene data.
  Ref<GameObject> MobileButtonsPanel;
  /// Touch buttons for driving; scene data.
  Ref<GameObject> MobileButtonsDrivingPanel;
  /// The touch-drag area on the object "Touch"; found at start-up, only switched on or off here.
  Ref<Touchfield> MobileTouchfield;
  /// Panel switching is active; false until 0.1 s after start-up.
  bool ControlMobilePanels = false;

  /// Turns panel switching on; run by name 0.1 s after start-up.
  void enable_mobile_panels_controll();
  /// Shows the touch panel that fits (on foot or driving), or hides all touch controls off phones.
  void MobileUI();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace vesk
