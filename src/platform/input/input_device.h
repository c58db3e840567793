#pragma once
// Where a frame's input comes from: a device fills the input state once per
// frame, in the frame's input step, and the input system reads only that.
#include "platform/input/input_state.h"

namespace vesk {

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  /// Writes everything the device saw since the previous poll into `state`, which arrives
  /// empty; called once per frame by the input system (frame step 4).
  virtual void Poll(InputState& state) = 0;
  /// Shakes the pads: `strength` 0..1 for `seconds`. Devices without pads ignore it.
  virtual void Rumble(float /*strength*/, float /*seconds*/) {}
};

}  // namespace vesk
