#pragma once
// One entry of the bindings file: a virtual button or axis name and what
// drives it. Several entries may share a name (keyboard and game pad).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/input/key_code.h"

namespace vesk {

/// What drives a binding entry.
enum class InputAxisType : uint8_t {
  Button,       ///< keys, mouse buttons or game-pad buttons (positive and negative)
  MouseMotion,  ///< mouse motion or the wheel
  GamepadAxis,  ///< a stick or trigger of the game pad
};

/// Which mouse motion a MouseMotion entry reads.
enum class MouseAxis : uint8_t { X, Y, Wheel };

struct InputAxis {
  /// The virtual name gameplay asks for ("Horizontal", "Fire1"); written by the loader.
  std::string name;
  /// What drives it; written by the loader.
  InputAxisType type = InputAxisType::Button;
  /// Keys that hold the button and push the axis toward +1 (Button entries).
  std::vector<KeyCode> positive;
  /// Keys that push the axis toward −1 (Button entries); they do not hold the button.
  std::vector<KeyCode> negative;
  /// Button: units per second toward ±1; mouse: value per pixel moved in 1/60 s of real time (per
  /// notch for the wheel); game pad: a factor on the axis value.
  float sensitivity = 3;
  /// Button entries: units per second back toward 0 once no key is held.
  float gravity = 3;
  /// Values of smaller magnitude read 0; game-pad axes are rescaled so the range past it spans 0..1.
  float deadZone = 0.001f;
  /// Button entries: pressing the opposite direction jumps to 0 before moving on.
  bool snap = false;
  /// Flips the sign of what the entry gives.
  bool invert = false;
  /// MouseMotion entries: which motion.
  MouseAxis mouseAxis = MouseAxis::X;
  /// GamepadAxis entries: which stick axis or trigger.
  vesk::GamepadAxis gamepadAxis = vesk::GamepadAxis::LeftX;
};

}  // namespace vesk
