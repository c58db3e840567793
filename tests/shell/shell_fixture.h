#pragma once
// A small running scene for the shell's components, with a preferences file
// of the test's own (empty at the start) and frames of 1/60 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/io/prefs.h"

namespace vesk::test {

class ShellFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  ShellFixture() {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-shell-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    prefsPath = (dir_ / "prefs.json").string();
    Prefs::Open(prefsPath);
    world.NewScene("Shell");
  }
  ~ShellFixture() override {
    Prefs::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  GameObject* Make(const std::string& name, Transform* parent = nullptr) {
    return world.activeScene().CreateGameObject(name, parent);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(kDt);
  }
  /// Saves the preferences and opens them again, as the next start of the game would.
  void Restart() {
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(prefsPath);
  }

  LogCapture log;
  World world;
  std::string prefsPath;

 private:
  std::filesystem::path dir_;
};

}  // namespace vesk::test
