#pragma once
// A script played into a run: its steps applied at the start of the frames they fall due in,
// as the scripted input device's keys, buttons, axes, pointers and taps, or as tool steps on
// the scene (set a field, call a method, load a scene).
#include <string>
#include <vector>

#include "app/script.h"

namespace vesk {

class ScriptedInputDevice;
class World;

class ScriptPlayer {
 public:
  /// Plays `script` over a run of `frames` frames of `dt` seconds into `device`.
  ScriptPlayer(const Script& script, double dt, long frames, ScriptedInputDevice& device);

  /// At the start of frame `frame`: lets go of the last frame's taps, then applies the steps due
  /// by it, in file order. A step that cannot apply logs an error naming it and the run goes on.
  void ApplyDue(long frame, World& world);
  /// Steps that could not apply so far (an unknown path, a missing component or method, a
  /// refused value, no UI element to tap).
  int failedSteps() const { return failedSteps_; }
  /// The steps in the order they fall due.
  const std::vector<DueStep>& schedule() const { return schedule_; }

 private:
  void Apply(const ScriptStep& step, World& world);
  void Tap(const ScriptStep& step);

  // A UI tap: pointer up on the frame after its down.
  struct PendingTap {
    int id;
    float x, y;
  };
  ScriptedInputDevice& device_;
  // The steps in the order they fall due, walked by a cursor, so a long script costs nothing
  // on the frames between its steps.
  std::vector<DueStep> schedule_;
  size_t next_ = 0;
  std::vector<PendingTap> taps_;
  int nextTapPointer_ = 1000;
  int failedSteps_ = 0;
};

}  // namespace vesk
