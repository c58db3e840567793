#pragma once
// The one world to drive frames in: a fresh engine context (preferences,
// screen, cursor, assets folder, phone flag and the physics' gravity as a new
// run has them) and a world with its empty scene, stepped one fixed-length
// frame at a time. Every test fixture that runs a world derives from it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/core/engine_context.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace vesk::test {

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  Scene& scene() { return world.activeScene(); }
  GameObject* Make(std::string name, Transform* parent = nullptr) {
    return scene().CreateGameObject(std::move(name), parent);
  }
  /// Runs `frames` frames of `dt` seconds of real time.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(dt);
  }
  /// Frames that fit in `seconds` of real time, to the nearest whole frame.
  static int FramesIn(float seconds, float frameDt) {
    return static_cast<int>(std::lround(static_cast<double>(seconds) / static_cast<double>(frameDt)));
  }
  /// Runs as many frames as fit in `seconds` of real time.
  void Simulate(float seconds) { Step(FramesIn(seconds, dt)); }

  /// Throws the world away and starts a new one in the same engine context (new physics,
  /// subsystems and clock), for tests that compare runs from a clean start. Pointers into the
  /// old world's objects and subsystems die with it; `world` names the new one.
  void NewWorld() {
    storage_.reset();
    storage_.emplace();
  }

  // Declared in this order: the world goes before the context it ran in.
  EngineContext context;

 private:
  std::optional<World> storage_{std::in_place};

 protected:
  World& world = *storage_;
  float dt = kDt;
};

}  // namespace vesk::test
