#pragma once
// The one world to drive frames in: a fresh engine context (preferences,
// screen, cursor, assets folder and phone flag as a new run has them) and a
// world with its empty scene, stepped one fixed-length frame at a time.
#include <gtest/gtest.h>

#include <cmath>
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

  // Declared in this order: the world goes before the context it ran in.
  EngineContext context;
  World world;
  float dt = kDt;
};

}  // namespace vesk::test
