#include "shell/scene_controller.h"

#include <string>
#include <vector>

#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "player/third_person_controller.h"

namespace vesk {

VESK_REGISTER(SceneController)

void SceneController::Reflect(TypeBuilder<SceneController>& t) {
  t.Purpose(
      "Scene flow: quits on Escape, reloads the level on P, and reloads it a few seconds after the player "
      "dies.");
  using C = SceneController;
  t.Hidden(VESK_MEMBER(C, pl))
      .Field(VESK_MEMBER(C, ResetLevelWhenPlayerDie))
      .Field(VESK_MEMBER(C, SecondsToReset))
      .Unit("seconds of game time")
      .Field(VESK_MEMBER(C, ExitGameWhenPressEsc))
      .Field(VESK_MEMBER(C, ResetLevelWhenPressP));
  t.Method(VESK_MEMBER(C, ResetLevel));
}

void SceneController::Start() {
  pl = FindObjectOfType<ThirdPersonController>();
}

void SceneController::Update() {
  if (Input::GetKeyDown(KeyCode::Escape) && ExitGameWhenPressEsc) Application::Quit();
  if (Input::GetKeyDown(KeyCode::P) && ResetLevelWhenPressP) ResetLevel();

  // The pending-call test keeps a character that lies dead for many frames
  // from queueing a reload in each of them: one reload is pending at a time.
  ThirdPersonController* player = pl;
  if (player && player->IsDead && !IsInvoking("ResetLevel") && ResetLevelWhenPlayerDie)
    Invoke("ResetLevel", SecondsToReset);
}

void SceneController::ResetLevel() {
  // A reload still scheduled on this component ends with it when the old
  // scene is unloaded, so it never fires in the fresh copy of the level.
  SceneManager::LoadScene(SceneManager::GetActiveScene().name());
}

}  // namespace vesk
