/*
 * Checks that key codes and their names map to each other, and that codes map to mouse and gamepad
 * button numbers. Parsing returns an optional, so a refused name is an empty result and not a
 * special key. The tests call plain functions, need no world or device, and share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/input/key_code.h"

namespace vesk {
namespace {

// Digits parse both bare and as Alpha names, and the lower-case entries show that case does not
// matter.
TEST(KeyCodeTest, NamesTheGameUsesParse) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"Escape", KeyCode::Escape},
      {"P", KeyCode::P},
      {"Tab", KeyCode::Tab},
      {"F2", KeyCode::F2},
      {"L", KeyCode::L},
      {"Space", KeyCode::Space},
      {"G", KeyCode::G},
      {"LeftShift", KeyCode::LeftShift},
      {"1", KeyCode::Alpha1},
      {"Alpha1", KeyCode::Alpha1},
      {"0", KeyCode::Alpha0},
      {"p", KeyCode::P},
      {"escape", KeyCode::Escape},
      {"alpha9", KeyCode::Alpha9},
      {"F12", KeyCode::F12},
      {"Mouse2", KeyCode::Mouse2},
      {"JoystickButton19", KeyCode::JoystickButton19},
      {"RightArrow", KeyCode::RightArrow},
  };
  for (const Case& c : cases) {
    auto key = KeyCodeFromName(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
  }
}

TEST(KeyCodeTest, EveryKeyRoundTripsThroughItsName) {
  // Relies on the keys running from 0 without gaps and on None coming last; a key declared after
  // None would not be checked here.
  for (int i = 0; i < static_cast<int>(KeyCode::None); ++i) {
    KeyCode k = static_cast<KeyCode>(i);
    std::string name(KeyCodeName(k));
    EXPECT_NE(name, "None") << i;
    auto back = KeyCodeFromName(name);
    ASSERT_TRUE(back.has_value()) << name;
    EXPECT_EQ(*back, k) << name;
  }
}

// Several of these sit one past a valid range, such as F13 and Mouse3. "None" is refused too,
// although it is a name KeyCodeName can give.
TEST(KeyCodeTest, UnknownNamesAreRefused) {
  for (const char* name :
       {"", "None", "Esc", "F13", "10", "Mouse3", "JoystickButton20", "Left Shift", "AA", "-1"})
    EXPECT_FALSE(KeyCodeFromName(name).has_value()) << '"' << name << '"';
}

// A code from the other family, or None, gives −1 and not a usable index.
TEST(KeyCodeTest, MouseAndPadIndices) {
  EXPECT_EQ(MouseButtonIndex(KeyCode::Mouse0), 0);
  EXPECT_EQ(MouseButtonIndex(KeyCode::Mouse2), 2);
  EXPECT_EQ(MouseButtonIndex(KeyCode::JoystickButton0), -1);
  EXPECT_EQ(GamepadButtonIndex(KeyCode::JoystickButton7), 7);
  EXPECT_EQ(GamepadButtonIndex(KeyCode::Mouse1), -1);
  EXPECT_EQ(GamepadButtonIndex(KeyCode::None), -1);
}

}  // namespace
}  // namespace vesk
