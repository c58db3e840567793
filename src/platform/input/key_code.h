#pragma once
// Physical keys, mouse buttons and game-pad buttons, as gameplay names them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk {

/// A key of the keyboard, a mouse button or a game-pad button. Values are
/// dense from 0 so they index the held-state tables of InputState.
// clang-format off
enum class KeyCode : uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
  JoystickButton15, JoystickButton16, JoystickButton17, JoystickButton18, JoystickButton19,
  None,  ///< no key (what a failed lookup stands for; never held)
};
// clang-format on

/// Number of keyboard keys (A up to F12; the mouse and game-pad buttons follow them).
inline constexpr int kKeyboardKeyCount = static_cast<int>(KeyCode::Mouse0);
/// Number of mouse buttons a KeyCode can name (Mouse0 left, Mouse1 right, Mouse2 middle).
inline constexpr int kMouseButtonCount = 3;
/// Number of game-pad buttons a KeyCode can name.
inline constexpr int kGamepadButtonCount = 20;

/// The key's name as written in bindings files and by-name calls ("Escape", "A", "Alpha1").
std::string_view KeyCodeName(KeyCode key);
/// Parses a key name: the enum names (letters in either case, "alpha1" too), plain
/// digits "0".."9", and "Mouse0".."Mouse2" / "JoystickButton0".."19". Empty when unknown;
/// the caller reports the error where the name came from.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

/// Mouse button index 0..2 of a Mouse key, or -1.
constexpr int MouseButtonIndex(KeyCode key) {
  int i = static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0);
  return i >= 0 && i < kMouseButtonCount ? i : -1;
}
/// Game-pad button index 0..19 of a JoystickButton key, or -1.
constexpr int GamepadButtonIndex(KeyCode key) {
  int i = static_cast<int>(key) - static_cast<int>(KeyCode::JoystickButton0);
  return i >= 0 && i < kGamepadButtonCount ? i : -1;
}

}  // namespace vesk
