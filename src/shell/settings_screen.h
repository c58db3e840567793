#pragma once
// The settings screen, opened from the pause menu or the Hub's main menu and
// played with the mouse, touch or a pad alone (the focus moves with the
// stick or the d-pad, A changes or opens, left and right step a value, B
// goes back). Its first page holds the look sensitivities, invert Y, the
// volumes, fullscreen, the render resolution, the language and pad rumble;
// the second the controls, every key and pad control of assets/input.json,
// rebound by pressing the new one. Every change is saved in the preferences
// and in effect at once; at each scene start the saved settings are put into
// effect again.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "shell/game_settings.h"
#include "shell/menu_kit.h"

namespace vesk {

class CamPivotController;
class GameObject;
class Text;

class SettingsScreen : public Behaviour {
  VESK_COMPONENT(SettingsScreen, Behaviour)

 public:
  /// Registers the by-name methods Open, Close, OpenControls and ResetControls; the screen runs while
  /// the game is paused.
  static void Reflect(TypeBuilder<SettingsScreen>& t);

  /// Shows the first page (pausing the game while it is open).
  void Open();
  /// Saves and hides the screen.
  void Close();
  /// Shows the controls page.
  void OpenControls();
  /// Every control back to the file's.
  void ResetControls();

  bool isOpen() const { return open_; }
  /// The screen closed in this frame or the one before (the pause menu takes the focus back).
  bool closedThisFrame() const;
  /// The settings as they are now.
  const GameSettings& settings() const { return settings_; }
  /// Waiting for the key or pad control of a rebinding.
  bool listening() const { return listening_ >= 0; }
  /// The note under the controls ("F was used by Interact: swapped").
  const std::string& note() const { return note_; }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct Row {
    Text* value = nullptr;
    Image* bar = nullptr;
  };
  void Build();
  void BuildGeneral(Transform* panel);
  void BuildControls(Transform* panel);
  void Refresh();
  void Changed();
  void ApplyLook();
  void Step(int row, int direction);
  void Listen(size_t slot);
  void Capture();
  void ScrollTo(int focused);
  std::string RowValue(int row) const;

  GameSettings settings_;
  Ref<GameObject> canvas_;
  std::vector<Row> rows_;
  std::vector<Ref<GameObject>> controlRows_;
  std::vector<Ref<Text>> controlValues_;
  Ref<Text> noteLabel_;
  menu::Focus focus_;
  bool open_ = false;
  bool controlsPage_ = false;
  bool pausedByMe_ = false;
  int closedFrame_ = -10;
  int listening_ = -1;
  int listenFrame_ = 0;
  int openedFrame_ = -1;
  int firstVisible_ = 0;
  std::string note_;
  Ref<CamPivotController> camera_;
  float sceneRotationSpeed_ = 0;
  int displayW_ = 0, displayH_ = 0;
};

}  // namespace vesk
