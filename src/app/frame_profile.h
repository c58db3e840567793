#pragma once
// Where a frame's simulation time goes: physics steps and animation, timed
// from subsystems placed just before and after those modules in the frame.
// Off unless the window front end turns it on.
namespace vesk {

struct FrameSplit {
  double physicsMs = 0;
  double animationMs = 0;
};

class FrameProfile {
 public:
  static void SetEnabled(bool on);
  /// The time spent since the last call, and starts counting afresh.
  static FrameSplit Take();
};

}  // namespace vesk
