#pragma once
// The numbers saved settings store a key or a pad control under: SDL's
// scancodes for keyboard keys, 1000 + the button for the mouse, 2000 + SDL's
// game-controller button number for pad buttons and 3000 + SDL's
// game-controller axis number for sticks and triggers. The numbers never
// change, so saved rebindings stay good from one version to the next
// (docs/input-format.md lists them).
#include <optional>

#include "platform/input/input_state.h"
#include "platform/input/key_code.h"

namespace vesk {

inline constexpr int kBindingMouseBase = 1000;
inline constexpr int kBindingPadButtonBase = 2000;
inline constexpr int kBindingPadAxisBase = 3000;

/// The stored number of a key, mouse button or pad button; -1 for None.
int BindingCode(KeyCode key);
/// The stored number of a pad stick axis or trigger.
int BindingCode(GamepadAxis axis);
/// The key, mouse button or pad button a stored number names, or nothing.
std::optional<KeyCode> BindingKey(int code);
/// The pad axis a stored number names, or nothing.
std::optional<GamepadAxis> BindingAxis(int code);

}  // namespace vesk
