#pragma once
// Everything the devices saw in one frame, as a plain value: gameplay and the
// input system read only this, and a frame's state can be stored and fed back
// to replay the frame exactly.
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/input/key_code.h"
#include "platform/input/named_values.h"
#include "platform/input/pointer_event.h"
#include "platform/input/touch.h"
#include "platform/math/vector2.h"

namespace vesk {

/// The analogue controls of a game pad. Sticks read −1..1 with +y up; triggers 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
/// Number of game-pad axes in InputState::gamepadAxes.
inline constexpr int kGamepadAxisCount = 6;
/// The axis's name in bindings files ("LeftX", ..., "RightTrigger").
const char* GamepadAxisName(GamepadAxis axis);

struct InputState {
  /// Keyboard keys held, indexed by KeyCode (A..F12); written by the device.
  std::bitset<kKeyboardKeyCount> keys;
  /// Mouse buttons held (0 left, 1 right, 2 middle); written by the device.
  std::bitset<kMouseButtonCount> mouseButtons;
  /// Game-pad buttons held (0 A/south, 1 B/east, 2 X/west, 3 Y/north, ...); written by the device.
  std::bitset<kGamepadButtonCount> gamepadButtons;
  /// Game-pad axes, indexed by GamepadAxis; sticks −1..1 (+y up), triggers 0..1; written by the device.
  std::array<float, kGamepadAxisCount> gamepadAxes{};
  /// Mouse position in pixels, origin bottom-left of the screen; written by the device.
  Vector2 mousePosition;
  /// Mouse motion this frame in pixels (+y up); written by the device.
  Vector2 mouseDelta;
  /// Wheel motion this frame in notches (+y away from the user); written by the device.
  Vector2 scrollDelta;
  /// Fingers on the screen this frame; written by the device.
  std::vector<Touch> touches;
  /// This frame's finger transitions in order (a tap inside one frame gives Down and Up); written by the
  /// device.
  std::vector<PointerEvent> touchEvents;
  /// Virtual buttons held by a script, by name (a source beside the bound keys); written by the scripted
  /// device.
  NamedValues<bool> virtualButtons;
  /// The game's window lost the focus, or its page was hidden, since the previous frame (the game pauses
  /// by itself); written by the device.
  bool focusLost = false;
  /// Virtual axis values set by a script, by name (a source beside the bindings); written by the scripted
  /// device.
  NamedValues<float> virtualAxes;

  /// Whether a key, mouse button or game-pad button is held.
  bool GetKey(KeyCode key) const;
  /// Holds or releases a key, mouse button or game-pad button.
  void SetKey(KeyCode key, bool held);
  /// Whether any key, mouse button or game-pad button is held.
  bool AnyKey() const { return keys.any() || mouseButtons.any() || gamepadButtons.any(); }

  /// The state as a JSON-shaped value (for recordings and traces); FromValue reads it back exactly.
  Value ToValue() const;
  /// Reads a value written by ToValue; false with `error` naming the JSON path when it is malformed.
  static bool FromValue(const Value& v, InputState& out, std::string& error);

  /// Exact comparison of every field (floats with ==, so recorded frames compare as recorded).
  friend bool operator==(const InputState& a, const InputState& b);
};

}  // namespace vesk
