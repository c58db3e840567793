#include "platform/input/binding_code.h"

#include <array>

namespace vesk {
namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Mouse0);

// SDL's scancodes (the USB keyboard usage numbers) of the keyboard keys, in KeyCode order.
// clang-format off
constexpr std::array<int, kKeys> kScancodes = {
    4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,  // A..Z
    39, 30, 31, 32, 33, 34, 35, 36, 37, 38,                                                          // 0..9
    44, 40, 41, 43, 42,                        // Space Return Escape Tab Backspace
    225, 229, 224, 228, 226, 230,              // shifts, controls, alts: left then right
    82, 81, 80, 79,                            // arrows: up down left right
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,  // F1..F12
};
// The game's pad buttons (Xbox order: A B X Y, shoulders, back, start, stick clicks, guide,
// d-pad up down left right, misc, paddles) as SDL's game-controller button numbers.
constexpr std::array<int, kGamepadButtonCount> kPadButtons = {
    0, 1, 2, 3, 9, 10, 4, 6, 7, 8, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19,
};
// clang-format on

}  // namespace

int BindingCode(KeyCode key) {
  const int k = static_cast<int>(key);
  if (k < kKeys) return kScancodes[static_cast<size_t>(k)];
  if (int m = MouseButtonIndex(key); m >= 0) return kBindingMouseBase + m;
  if (int b = GamepadButtonIndex(key); b >= 0)
    return kBindingPadButtonBase + kPadButtons[static_cast<size_t>(b)];
  return -1;
}

int BindingCode(GamepadAxis axis) {
  // The game's axes are in SDL's order: left x, left y, right x, right y, left trigger, right trigger.
  return kBindingPadAxisBase + static_cast<int>(axis);
}

std::optional<KeyCode> BindingKey(int code) {
  for (int k = 0; k < kKeys; ++k)
    if (kScancodes[static_cast<size_t>(k)] == code) return static_cast<KeyCode>(k);
  if (code >= kBindingMouseBase && code < kBindingMouseBase + kMouseButtonCount)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + code - kBindingMouseBase);
  for (int b = 0; b < kGamepadButtonCount; ++b)
    if (kBindingPadButtonBase + kPadButtons[static_cast<size_t>(b)] == code)
      return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + b);
  return std::nullopt;
}

std::optional<GamepadAxis> BindingAxis(int code) {
  if (code >= kBindingPadAxisBase && code < kBindingPadAxisBase + kGamepadAxisCount)
    return static_cast<GamepadAxis>(code - kBindingPadAxisBase);
  return std::nullopt;
}

}  // namespace vesk
