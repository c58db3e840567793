#pragma once
// `vesk play`: the game in a window. The frame is the same World::Tick as
// `vesk run`; around it the session reads the real devices, draws, plays
// sound and paces frames.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/arguments.h"

namespace vesk {

/// The scene, preferences, assets, seed, watches, trace and screenshot as `vesk run` takes them, and the
/// window's own.
struct PlayOptions : SessionOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string record;
  long frames = -1;  // below 0: until the player quits
  bool benchmark = false;
  /// Saved scenes, templates, input bindings, sounds and pictures are read again while playing.
  bool hotReload = false;
  /// An object path: F3's inspector is open from the start with that object picked.
  std::string inspect;
};

/// Reads the command line; kExitOk, or kExitBadArguments after printing the message.
int ParsePlayOptions(const std::vector<std::string>& args, PlayOptions& options);

/// Called at the start of each frame, before the events are read (tests push SDL events here).
using PlayFrameHook = std::function<void(long frame)>;

/// Runs a session; the exit status of the program.
int RunPlaySession(const PlayOptions& options, const PlayFrameHook& beforeFrame = {});

#if defined(__EMSCRIPTEN__)
/// Starts a session whose frames the browser calls, one per display refresh; returns at once
/// (kExitOk, or the exit status after the message when it cannot start).
int StartBrowserPlaySession(const PlayOptions& options);
#endif

}  // namespace vesk
