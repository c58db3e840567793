#pragma once
// Scripts of `vesk run`: timed steps of player input and tool actions.
// Format: {"steps": [{"at": 1.5, "do": "button", "name": "Jump", "state": "down"}, ...]}
#include <string>
#include <vector>

#include "app/watch.h"
#include "platform/core/value.h"

namespace vesk {

struct ScriptStep {
  enum class Verb { Button, Axis, Key, Mouse, Scroll, Pointer, Tap, Set, Call, Load, Gamepad, Pause };
  Verb verb;
  bool byFrame = false;
  double at = 0;  // real seconds since the start
  long frame = 0;
  std::string name;      // button/axis name, key name, scene name, UI path
  bool down = false;     // button/key state
  float value = 0;       // axis/scroll value
  bool relative = true;  // mouse: dx/dy (true) or x/y
  float x = 0, y = 0;
  int pointerId = 0;
  int pointerPhase = 0;  // 0 down, 1 move, 2 up
  int gamepadAxis = 0;   // gamepad: index of the stick or trigger axis
  WatchPath path;        // set / call
  std::string method;    // call
  Value argument;        // set value / call argument
  size_t index = 0;      // position in the file, for messages
};

/// A step and the frame at whose start it applies.
struct DueStep {
  long frame;
  const ScriptStep* step;
};

struct Script {
  std::vector<ScriptStep> steps;
  /// Reads and checks a script file; false with `error` naming the file and JSON path.
  static bool Load(const std::string& path, Script& out, std::string& error);
};

/// The steps of a run of `frames` frames of `dt` seconds in the order they
/// apply: each at the start of the first frame whose start time reaches its
/// "at" (or at its "frame"), steps of one frame in file order. Steps that fall
/// after the run are left out.
std::vector<DueStep> ScheduleSteps(const Script& script, double dt, long frames);

/// False, with `error` naming the script at `path`, the frame and the first step over, when more
/// than kMostScriptStepsInFrame of `due` (in the order ScheduleSteps gives) fall in one frame.
bool CheckStepsPerFrame(const std::string& path, const std::vector<DueStep>& due, std::string& error);

}  // namespace vesk
