#pragma once
// The level's flow keys and its restart after death: Escape quits, P reloads
// the level at once, and a few seconds after the player character has died
// the level reloads by itself. Each scene sets which of these it wants.
#include "platform/core/component.h"

namespace vesk {

class ThirdPersonController;

class SceneController : public Behaviour {
  VESK_COMPONENT(SceneController, Behaviour)

 public:
  /// Registers the tuning fields and the by-name method "ResetLevel".
  static void Reflect(TypeBuilder<SceneController>& t);

  /// Reload the level after the player has died; scene data.
  bool ResetLevelWhenPlayerDie = false;
  /// Delay between the death being noticed and the reload, seconds of scaled game time; scene data.
  float SecondsToReset = 4;
  /// Escape quits the application; scene data.
  bool ExitGameWhenPressEsc = false;
  /// P reloads the level at once; scene data.
  bool ResetLevelWhenPressP = false;

  /// Reloads the active scene by its name, replacing every loaded scene (at the end of this frame).
  /// Runs by name ("ResetLevel") for the death reload.
  void ResetLevel();

 protected:
  /// Finds the player character.
  void Start() override;
  /// Escape, P, then the death reload, in that order.
  void Update() override;

 private:
  Ref<ThirdPersonController> pl;
};

}  // namespace vesk
