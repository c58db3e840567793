/*
 * Setters store what a script asks for, and Poll copies it into the frame's InputState. Held keys,
 * axes and the pointer position carry over from poll to poll, while mouse motion, scroll and the
 * focus flag are cleared once reported. Mouse and game-pad buttons go through SetKey into the same
 * latch as the keyboard. Setters for axes, motion and positions refuse NaN and infinity with a
 * logged error and leave the state as it was.
 */
#include "platform/input/scripted_input_device.h"

#include <bitset>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "platform/core/log.h"

namespace vesk {

void ScriptedInputDevice::SetKey(KeyCode key, bool held) {
  // None equals kAllKeys, one past the latch's last index. TapLatch::Set would drop it silently,
  // so it is caught here to be logged.
  if (key == KeyCode::None) {
    Log::Error("ScriptedInputDevice.SetKey: KeyCode::None is not a key");
    return;
  }
  keys_.Set(static_cast<size_t>(key), held);
}

void ScriptedInputDevice::SetMouseButton(int button, bool held) {
  if (button < 0 || button >= kMouseButtonCount) {
    Log::Error("ScriptedInputDevice.SetMouseButton: no mouse button " + std::to_string(button) + " (0..2)");
    return;
  }
  // Relies on the mouse codes being consecutive in KeyCode: button 2 becomes Mouse0 + 2.
  SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), held);
}

void ScriptedInputDevice::SetGamepadButton(int button, bool held) {
  if (button < 0 || button >= kGamepadButtonCount) {
    Log::Error("ScriptedInputDevice.SetGamepadButton: no game-pad button " + std::to_string(button) +
               " (0..19)");
    return;
  }
  SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + button), held);
}

void ScriptedInputDevice::SetGamepadAxis(GamepadAxis axis, float value) {
  int i = static_cast<int>(axis);
  if (i < 0 || i >= kGamepadAxisCount || !std::isfinite(value)) {
    Log::Error("ScriptedInputDevice.SetGamepadAxis: bad axis or value");
    return;
  }
  gamepadAxes_[static_cast<size_t>(i)] = value;
}

void ScriptedInputDevice::MoveMouse(float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    Log::Error("ScriptedInputDevice.MoveMouse: motion must be finite");
    return;
  }
  // The delta is spent by the next Poll but the position stays: two calls with dx 3 report a
  // motion of 6 once and leave the pointer 6 further right.
  mouseDelta_ += Vector2(dx, dy);
  mousePosition_ += Vector2(dx, dy);
}

void ScriptedInputDevice::SetMousePosition(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Log::Error("ScriptedInputDevice.SetMousePosition: position must be finite");
    return;
  }
  mousePosition_ = Vector2(x, y);
}

void ScriptedInputDevice::Rumble(float strength, float) {
  ++rumbleCount_;
  lastRumble_ = strength;
}

void ScriptedInputDevice::Scroll(float value) {
  if (!std::isfinite(value)) {
    Log::Error("ScriptedInputDevice.Scroll: value must be finite");
    return;
  }
  scroll_.y += value;
}

void ScriptedInputDevice::SetPointer(int id, PointerPhase phase, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Log::Error("ScriptedInputDevice.SetPointer: position must be finite");
    return;
  }
  if (id < 0) {
    Log::Error("ScriptedInputDevice.SetPointer: finger id " + std::to_string(id) +
               " is negative (-1 is the mouse; use SetMouseButton)");
    return;
  }
  Vector2 p(x, y);
  switch (phase) {
    case PointerPhase::Down:
      touches_.Down(id, p);
      break;
    case PointerPhase::Move:
      // The tracker returns false for a finger it does not know or one already lifted, and then
      // changes nothing.
      if (!touches_.Move(id, p))
        Log::Error("ScriptedInputDevice.SetPointer: finger " + std::to_string(id) + " moved but is not down");
      break;
    case PointerPhase::Up:
      if (!touches_.Up(id, p))
        Log::Error("ScriptedInputDevice.SetPointer: finger " + std::to_string(id) +
                   " lifted but is not down");
      break;
  }
}

void ScriptedInputDevice::SetButton(std::string_view name, bool held) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) {
    // Releasing a name that is not in the map must not add an entry, or Poll would report a button
    // nobody pressed.
    if (!held) return;
    it = buttons_.emplace(std::string(name), VirtualButton{}).first;
  }
  VirtualButton& b = it->second;
  if (held) {
    b.held = true;
    b.pressedSincePoll = true;
    b.releaseAfterPoll = false;
  } else if (b.pressedSincePoll) {
    // Pressed since the last poll, so the release waits until Poll has reported the press once.
    b.releaseAfterPoll = true;
  } else {
    b.held = false;
  }
}

void ScriptedInputDevice::SetAxis(std::string_view name, float value) {
  if (!std::isfinite(value)) {
    Log::Error("ScriptedInputDevice.SetAxis: value for \"" + std::string(name) + "\" must be finite");
    return;
  }
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), 0.0f).first;
  it->second = value;
}

void ScriptedInputDevice::ReleaseAll() {
  for (size_t k = 0; k < kAllKeys; ++k) keys_.Set(k, false);
  gamepadAxes_ = {};
  // SetButton finds the existing entry and neither inserts nor erases, so the loop's iterator
  // stays valid. A press not yet polled still shows for one frame.
  for (auto& [name, b] : buttons_) SetButton(name, false);
  for (auto& [name, v] : axes_) v = 0;
  touches_.ReleaseAll();
}

void ScriptedInputDevice::Poll(InputState& state) {
  std::bitset<kAllKeys> held = keys_.Read();
  for (size_t k = 0; k < kAllKeys; ++k)
    if (held.test(k)) state.SetKey(static_cast<KeyCode>(k), true);
  state.gamepadAxes = gamepadAxes_;
  state.mousePosition = mousePosition_;
  state.mouseDelta = mouseDelta_;
  state.scrollDelta = scroll_;
  mouseDelta_ = Vector2();
  scroll_ = Vector2();
  state.focusLost = focusLost_;
  focusLost_ = false;
  touches_.Flush(state.touches, state.touchEvents);
  for (auto it = buttons_.begin(); it != buttons_.end();) {
    VirtualButton& b = it->second;
    // Named in the state while held and, as false, in the frame it is let go,
    // so a recording shows the release; then it leaves the map.
    bool& reported = state.virtualButtons[it->first];
    reported = b.held;
    // Cleared after reporting: a tap reads true in this poll, stays in the map because reported is
    // true, then reads false in the next poll and is erased.
    if (b.releaseAfterPoll) b.held = false;
    b.pressedSincePoll = b.releaseAfterPoll = false;
    if (!b.held && !reported) {
      it = buttons_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = axes_.begin(); it != axes_.end();) {
    state.virtualAxes[it->first] = it->second;
    // A zero is reported once before the entry goes, so the frame of the withdrawal still names
    // the axis.
    it = it->second == 0 ? axes_.erase(it) : std::next(it);
  }
}

}  // namespace vesk
