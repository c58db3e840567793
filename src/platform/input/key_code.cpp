/*
 * Converts between KeyCode values and their text names through one table indexed by the enum
 * value. Going to text is a bounds-checked index; going back is a shortcut for single digits
 * followed by a linear scan of the same table, so the two directions agree.
 */
#include "platform/input/key_code.h"

#include <array>
#include <string>

#include "platform/core/json.h"

namespace vesk {
namespace {

// None is the last enumerator, so its value, 86, is also the number of real keys.
constexpr int kCount = static_cast<int>(KeyCode::None);

// clang-format off
constexpr std::array<std::string_view, kCount + 1> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
    "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4",
    "JoystickButton5", "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9",
    "JoystickButton10", "JoystickButton11", "JoystickButton12", "JoystickButton13", "JoystickButton14",
    "JoystickButton15", "JoystickButton16", "JoystickButton17", "JoystickButton18", "JoystickButton19",
    "None",
};
// clang-format on
static_assert(kNames[static_cast<int>(KeyCode::Mouse0)] == "Mouse0");
// A short initializer list would still compile, with empty names at the end, so the later anchors
// matter too.
static_assert(kNames[static_cast<int>(KeyCode::JoystickButton19)] == "JoystickButton19");
static_assert(kNames[kCount] == "None");

}  // namespace

// Values past None also yield "None" instead of indexing outside the table.
std::string_view KeyCodeName(KeyCode key) {
  int i = static_cast<int>(key);
  return i >= 0 && i <= kCount ? kNames[i] : std::string_view("None");
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // Bindings written by hand say "1" for the digit key and "p" as often as "P";
  // case never tells two keys apart, so every name matches case-blind.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  // Stops before the None entry, so the text "None" counts as unknown.
  for (int i = 0; i < kCount; ++i)
    if (EqualsIgnoreCase(name, kNames[i])) return static_cast<KeyCode>(i);
  return std::nullopt;
}

}  // namespace vesk
