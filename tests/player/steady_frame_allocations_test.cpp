// A steady frame of the shipped Playground (nothing spawned or destroyed, no
// text changed) allocates nothing, standing still, running in circles with the
// camera orbiting, or walking on a script's named axes: every component added to
// the scene or the character, and the scripted input device, keeps it so.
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
    // Standing, running on the keys, then walking as a script walks: by the named axes and
    // button it holds (a script's names are reported to the game every frame).
    enum Pose { kStanding, kRunning, kScripted };
    for (Pose pose : {kStanding, kRunning, kScripted}) {
      device.SetKey(KeyCode::W, pose == kRunning);
      device.SetKey(KeyCode::LeftShift, pose == kRunning);
      device.SetAxis("Vertical", pose == kScripted ? 1.0f : 0.0f);
      device.SetAxis("Mouse X", pose == kScripted ? 0.3f : 0.0f);
      device.SetButton("Run", pose == kScripted);
      auto frame = [&] {
        if (pose == kRunning) device.MoveMouse(6.0f, 0.0f);
        world.Tick(1.0f / 60.0f);
      };
      for (int i = 0; i < 300; ++i) frame();  // settled: every list has grown to its size
      const long long before = g_allocations.load();
      for (int i = 0; i < 240; ++i) frame();
      EXPECT_EQ(0, g_allocations.load() - before) << (pose == kStanding  ? "standing"
                                                      : pose == kRunning ? "running"
                                                                         : "walking by the script's names");
    }
    EXPECT_EQ(0, log.Count(LogLevel::Error));
  }
  Assets::SetRoot(root);
}

}  // namespace
}  // namespace vesk::test
