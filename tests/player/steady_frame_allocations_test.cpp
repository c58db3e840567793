// A steady frame of the shipped Playground (nothing spawned or destroyed, no
// text changed) allocates nothing, standing still or running in circles with the
// camera orbiting: every component added to the scene or the character keeps it so.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "support/counting_allocator.h"
#include "support/shipped_assets.h"

namespace vesk::test {
namespace {

TEST(SteadyFrames, ThePlaygroundAllocatesNothingIdleOrRunning) {
  ShippedProject project;
  ASSERT_TRUE(project.loaded) << project.error;
  const std::string root = Assets::Root();
  Assets::SetRoot(VESK_SOURCE_DIR "/assets");
  {
    World world;
    auto owned = std::make_unique<ScriptedInputDevice>();
    ScriptedInputDevice& device = *owned;
    world.GetSubsystem<InputSystem>()->SetDevice(std::move(owned));
    // Footsteps play as in the window; the silent backend's record of every play would grow.
    world.GetSubsystem<AudioSubsystem>()->nullBackend()->SetRecording(false);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Playground", &error)) << error;
    LogCapture log;
    for (bool running : {false, true}) {
      device.SetKey(KeyCode::W, running);
      device.SetKey(KeyCode::LeftShift, running);
      auto frame = [&] {
        if (running) device.MoveMouse(6.0f, 0.0f);
        world.Tick(1.0f / 60.0f);
      };
      for (int i = 0; i < 300; ++i) frame();  // settled: every list has grown to its size
      const long long before = g_allocations.load();
      for (int i = 0; i < 240; ++i) frame();
      EXPECT_EQ(0, g_allocations.load() - before) << (running ? "running" : "standing");
    }
    EXPECT_EQ(0, log.Count(LogLevel::Error));
  }
  Assets::SetRoot(root);
}

}  // namespace
}  // namespace vesk::test
