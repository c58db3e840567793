#pragma once
// The pause menu. Escape, a pad's Start or the pause button of the phone
// panel stop the game and open the menu over the frozen picture: Resume,
// Settings, Back to the Hub and Quit (after a confirmation). Losing the
// window's focus, or the page going hidden, pauses too. While paused nothing
// of the game runs (the world's pause: no fixed steps, updates, animation,
// calls by name or routines), the sounds wait and input does not reach the
// character; a second Escape resumes exactly where the game stopped.
#include <string>

#include "platform/core/component.h"
#include "platform/input/cursor.h"
#include "shell/menu_kit.h"

namespace vesk {

class GameObject;
class GameManagerAndUI;
class SettingsScreen;

class PauseMenu : public Behaviour {
  VESK_COMPONENT(PauseMenu, Behaviour)

 public:
  /// Registers the fields and the by-name methods (Pause, Resume, OpenSettings, BackToHub, Quit,
  /// ConfirmQuit); the menu runs while the game is paused.
  static void Reflect(TypeBuilder<PauseMenu>& t);

  /// The scene "Back to the Hub" loads; scene data.
  std::string HubScene = "Hub";
  /// Losing the window's focus or hiding the page pauses; scene data.
  bool PauseWhenFocusLost = true;

  /// Stops the game and shows the menu.
  void Pause();
  /// Hides the menu and lets the game go on.
  void Resume();
  /// Opens the settings screen over the menu.
  void OpenSettings();
  /// Loads the Hub.
  void BackToHub();
  /// Asks whether to quit.
  void Quit();
  /// Quits the game.
  void ConfirmQuit();

  /// The game is paused by this menu.
  bool isPaused() const { return paused_; }
  /// The quit confirmation is showing.
  bool confirming() const { return confirming_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Build();
  void ShowMenu(bool confirming);

  Ref<GameObject> canvas_, menu_, confirm_, pauseButton_;
  Ref<SettingsScreen> settings_;
  Ref<GameManagerAndUI> hud_;
  menu::Focus focus_;
  bool paused_ = false;
  bool confirming_ = false;
  bool english_ = true;
  CursorLockMode savedLock_ = CursorLockMode::None;
  bool savedVisible_ = true;
};

}  // namespace vesk
