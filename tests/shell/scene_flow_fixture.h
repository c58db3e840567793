#pragma once
// Scene flow tests run on real scene files in an assets folder of their own:
// a small level with ground, a player character and the level's components,
// loaded by name so that reloads and transitions go through the scene loader.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/io/scene_manager.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace vesk::test {

class SceneFlowFixture : public GameFixture {
 protected:
  SceneFlowFixture() {
    dir_ = temp_.path();
    std::filesystem::create_directories(dir_ / "scenes");
    Assets::SetRoot(dir_.string());
    loadedListener_ = world.AddSceneLoadedListener([this](Scene& s) {
      ++loads;
      lastLoaded = s.name();
    });
  }
  ~SceneFlowFixture() override {
    world.RemoveSceneLoadedListener(loadedListener_);
    Assets::SetRoot("assets");
  }

  /// Writes scenes/NAME.json: ground, a player character at the origin, then `extraObjects` (JSON objects).
  void WriteLevel(const std::string& name, const std::string& extraObjects) {
    std::ofstream(dir_ / "scenes" / (name + ".json")) << R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Player", "tag": "Player", "components": [
        {"type": "Rigidbody", "mass": 70, "constraints": 112},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
        {"type": "ThirdPersonController"}]})" << (extraObjects.empty() ? "" : ",\n")
                                                      << extraObjects << "]}";
  }
  /// Loads a level between frames and counts it as the start, not as a reload.
  void Open(const std::string& name) {
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow(name, &error)) << error;
    loads = 0;
  }
  ThirdPersonController* Player() const { return FindObjectOfType<ThirdPersonController>(); }
  GameObject* PlayerObject() const { return GameObject::Find("Player"); }

  /// Scene loads since Open.
  int loads = 0;
  std::string lastLoaded;

 private:
  TempDir temp_{"flow"};
  std::filesystem::path dir_;
  int loadedListener_ = 0;
};

}  // namespace vesk::test
