#pragma once
// A world with its input system and scripted device, stepped at a fixed frame
// time, and helpers to build bindings in code.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "support/world_fixture.h"

namespace vesk::test {

inline InputAxis KeyAxis(std::string name, std::initializer_list<KeyCode> positive,
                         std::initializer_list<KeyCode> negative = {}, float sensitivity = 3,
                         float gravity = 3) {
  InputAxis a;
  a.name = std::move(name);
  a.positive = positive;
  a.negative = negative;
  a.sensitivity = sensitivity;
  a.gravity = gravity;
  return a;
}

inline InputAxis PadAxis(std::string name, GamepadAxis axis, float deadZone = 0.19f, float sensitivity = 1) {
  InputAxis a;
  a.name = std::move(name);
  a.type = InputAxisType::GamepadAxis;
  a.gamepadAxis = axis;
  a.deadZone = deadZone;
  a.sensitivity = sensitivity;
  return a;
}

inline InputAxis MouseAxisEntry(std::string name, MouseAxis axis, float sensitivity = 0.1f) {
  InputAxis a;
  a.name = std::move(name);
  a.type = InputAxisType::MouseMotion;
  a.mouseAxis = axis;
  a.sensitivity = sensitivity;
  a.deadZone = 0;
  return a;
}

class InputFixture : public WorldFixture {
 protected:
  InputFixture() : input(*world.GetSubsystem<InputSystem>()), script(*input.scripted()) {
    // Code-built bindings, so the tests never depend on the game's assets/input.json.
    input.SetBindings(InputBindings());
  }

  void Bind(std::initializer_list<InputAxis> axes) {
    InputBindings b;
    for (const InputAxis& a : axes) b.Add(a);
    input.SetBindings(std::move(b));
  }

  InputSystem& input;
  ScriptedInputDevice& script;
};

}  // namespace vesk::test
