#pragma once
// A shipped level played as the player plays it: the game's project settings
// and bindings, preferences in a file of the test's own, the scripted device.
#include <string>

#include "camera/cam_pivot_controller.h"
#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/prefs.h"
#include "player/third_person_controller.h"
#include "shell/pause_menu.h"
#include "shell/settings_screen.h"
#include "support/shipped_assets.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace vesk::test {

class ShellGameFixture : public WorldFixture {
 protected:
  ShellGameFixture() : input(*world.GetSubsystem<InputSystem>()), script(*input.scripted()) {
    EXPECT_TRUE(project.loaded) << project.error;
    EXPECT_TRUE(UseShippedBindings(world));
    Prefs::Open((dir.path() / "prefs.json").string());
    Assets::SetRoot(VESK_SOURCE_DIR "/assets");  // wherever the suite runs from
  }
  void Open(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(scene, &error)) << error;
    Step();
  }
  /// Holds `key` for one frame, then lets it go.
  void Press(KeyCode key) {
    script.SetKey(key, true);
    Step();
    script.SetKey(key, false);
    Step();
  }
  ThirdPersonController* Player() const { return FindObjectOfType<ThirdPersonController>(); }
  PauseMenu* Menu() const { return FindObjectOfType<PauseMenu>(); }
  SettingsScreen* Settings() const { return FindObjectOfType<SettingsScreen>(); }

  ShippedProject project;
  TempDir dir{"shell"};
  InputSystem& input;
  ScriptedInputDevice& script;
  LogCapture log;
};

}  // namespace vesk::test
