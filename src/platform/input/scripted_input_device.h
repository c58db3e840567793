#pragma once
// The input device of tests and headless runs: a script says what is held,
// moved and touched, and each frame's poll reports it like hardware would.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/input/input_device.h"
#include "platform/input/tap_latch.h"
#include "platform/input/touch_tracker.h"

namespace vesk {

class ScriptedInputDevice : public InputDevice {
 public:
  /// Holds (`held` true) or releases a key, mouse button or game-pad button until changed.
  /// A press and release before the same frame still read as held for that one frame.
  void SetKey(KeyCode key, bool held);
  /// Holds or releases mouse button `button` (0 left, 1 right, 2 middle); other indices are refused with an
  /// error.
  void SetMouseButton(int button, bool held);
  /// Holds or releases game-pad button `button` (0..19); other indices are refused with an error.
  void SetGamepadButton(int button, bool held);
  /// Sets a game-pad axis (sticks −1..1, +y up; triggers 0..1) until changed.
  void SetGamepadAxis(GamepadAxis axis, float value);
  /// Mouse motion for the coming frame, in pixels (+y up); the pointer moves with it. Calls add up.
  void MoveMouse(float dx, float dy);
  /// Puts the mouse pointer at (x, y) pixels, origin bottom-left, without reporting motion.
  void SetMousePosition(float x, float y);
  /// Wheel motion for the coming frame, in notches (+ away from the user). Calls add up.
  void Scroll(float value);
  /// A finger transition: Down touches at (x, y), Move drags there, Up lifts there (pixels, origin
  /// bottom-left). The finger shows in the touch list until the frame after its Up.
  void SetPointer(int id, PointerPhase phase, float x, float y);
  /// Holds the virtual button `name` from true to false, beside whatever keys are bound to it.
  void SetButton(std::string_view name, bool held);
  /// Gives the virtual axis `name` a value until changed (0 withdraws it), beside its bindings.
  void SetAxis(std::string_view name, float value);
  /// The window loses the focus before the coming frame (the game pauses by itself).
  void LoseFocus() { focusLost_ = true; }
  /// Releases everything: keys, buttons, axes, fingers (the fingers' Up is reported next frame).
  void ReleaseAll();

  /// What the game asked of the pads: the number of rumbles and the strength of the last one.
  int rumbleCount() const { return rumbleCount_; }
  float lastRumbleStrength() const { return lastRumble_; }
  void Rumble(float strength, float seconds) override;

  /// Reports the script's state for this frame (called by the input system).
  void Poll(InputState& state) override;

 private:
  static constexpr size_t kAllKeys = static_cast<size_t>(KeyCode::None);
  TapLatch<kAllKeys> keys_;
  std::array<float, kGamepadAxisCount> gamepadAxes_{};
  Vector2 mousePosition_, mouseDelta_, scroll_;
  bool focusLost_ = false;
  int rumbleCount_ = 0;
  float lastRumble_ = 0;
  TouchTracker touches_;
  struct VirtualButton {
    bool held = false;
    bool pressedSincePoll = false;
    bool releaseAfterPoll = false;
  };
  std::map<std::string, VirtualButton, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> axes_;
};

}  // namespace vesk
