#pragma once
// `vesk play`: the game in a window. The frame is the same World::Tick as
// `vesk run`; around it the session reads the real devices, draws, plays
// sound and paces frames.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vesk {

struct PlayOptions {
  std::string scene;
  std::string prefs;
  std::string assets = "assets";
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool mobile = false;
  uint32_t seed = 0;
  std::string record;
  std::string screenshot;
  long frames = -1;  // below 0: until the player quits
  bool benchmark = false;
  std::vector<std::string> watches;
  std::string trace;
};

/// Reads the command line; kExitOk, or kExitBadArguments after printing the message.
int ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options);

/// Called at the start of each frame, before the events are read (tests push SDL events here).
using PlayFrameHook = std::function<void(long frame)>;

/// Runs a session; the exit status of the program.
int RunPlaySession(const PlayOptions& options, const PlayFrameHook& beforeFrame = {});

}  // namespace vesk
