#pragma once
// The shipped Playground as the gameplay benchmarks load it: the game's
// assets and project settings, the scene loaded as `vesk run` loads it, a
// number of settling frames, and its player character.
#include <string>

#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/project_file.h"
#include "player/third_person_controller.h"

namespace vesk::bench {

inline constexpr float kDt = 1.0f / 60.0f;

struct ShippedPlayground {
  World world;
  ThirdPersonController* player = nullptr;

  explicit ShippedPlayground(int settlingFrames) {
    Log::SetEcho(false);
    Assets::SetRoot(VESK_SOURCE_DIR "/assets");
    std::string error;
    if (!ProjectFile::Load(VESK_SOURCE_DIR "/assets/project.json", error) ||
        !world.LoadSceneNow("Playground", &error)) {
      Log::Error(error);
      return;
    }
    for (int i = 0; i < settlingFrames; ++i) world.Tick(kDt);
    player = FindObjectOfType<ThirdPersonController>();
  }
  ~ShippedPlayground() { ProjectSettings::Get().ResetToDefaults(); }
  ShippedPlayground(const ShippedPlayground&) = delete;
  ShippedPlayground& operator=(const ShippedPlayground&) = delete;
};

}  // namespace vesk::bench
