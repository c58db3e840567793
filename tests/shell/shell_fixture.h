#pragma once
// A small running scene for the shell's components, with a preferences file
// of the test's own (empty at the start) and frames of 1/60 s.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace vesk::test {

class ShellFixture : public WorldFixture {
 protected:
  ShellFixture() {
    prefsPath = (dir_ / "prefs.json").string();
    Prefs::Open(prefsPath);
    world.NewScene("Shell");
  }
  /// Saves the preferences and opens them again, as the next start of the game would.
  void Restart() {
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(prefsPath);
  }

  LogCapture log;
  std::string prefsPath;

 private:
  TempDir dir_{"shell"};
};

}  // namespace vesk::test
