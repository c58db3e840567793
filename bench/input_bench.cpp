// Input costs per frame: the input step with the game's bindings (polling the
// scripted device, smoothing every axis, edges, pointer events), and the
// by-name reads the input facade makes each frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"

namespace {

using namespace vesk;

InputAxis Keys(std::string name, std::vector<KeyCode> pos, std::vector<KeyCode> neg = {}) {
  InputAxis a;
  a.name = std::move(name);
  a.positive = std::move(pos);
  a.negative = std::move(neg);
  return a;
}

InputAxis Pad(std::string name, GamepadAxis axis) {
  InputAxis a;
  a.name = std::move(name);
  a.type = InputAxisType::GamepadAxis;
  a.gamepadAxis = axis;
  return a;
}

InputAxis Mouse(std::string name, MouseAxis axis) {
  InputAxis a;
  a.name = std::move(name);
  a.type = InputAxisType::MouseMotion;
  a.mouseAxis = axis;
  return a;
}

// About what the game binds: 14 names, keyboard and pad for most of them.
InputBindings GameBindings() {
  InputBindings b;
  b.Add(Keys("Horizontal", {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}));
  b.Add(Pad("Horizontal", GamepadAxis::LeftX));
  b.Add(Keys("Vertical", {KeyCode::W, KeyCode::UpArrow}, {KeyCode::S, KeyCode::DownArrow}));
  b.Add(Pad("Vertical", GamepadAxis::LeftY));
  b.Add(Mouse("Mouse X", MouseAxis::X));
  b.Add(Pad("Mouse X", GamepadAxis::RightX));
  b.Add(Mouse("Mouse Y", MouseAxis::Y));
  b.Add(Pad("Mouse Y", GamepadAxis::RightY));
  b.Add(Mouse("Mouse ScrollWheel", MouseAxis::Wheel));
  const char* buttons[] = {"Fire1",  "Fire2",  "Jump",     "Run",  "Roll",
                           "Crouch", "Reload", "Interact", "Next", "Previous"};
  int i = 0;
  for (const char* name : buttons) {
    b.Add(Keys(name, {static_cast<KeyCode>(static_cast<int>(KeyCode::E) + i)}));
    b.Add(Keys(name, {static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + i)}));
    ++i;
  }
  return b;
}

const char* kReads[] = {"Fire1",  "Fire2",  "Jump",     "Run",  "Roll",
                        "Crouch", "Reload", "Interact", "Next", "Previous"};

// One frame's input step with two keys, a stick, the mouse and one finger busy.
void BM_InputStep(benchmark::State& state) {
  World world;
  auto& input = *world.GetSubsystem<InputSystem>();
  input.SetBindings(GameBindings());
  auto& script = *input.scripted();
  script.SetKey(KeyCode::W, true);
  script.SetKey(KeyCode::LeftShift, true);
  script.SetGamepadAxis(GamepadAxis::LeftX, 0.5f);
  script.SetPointer(0, PointerPhase::Down, 100, 100);
  float x = 100;
  for (auto _ : state) {
    script.MoveMouse(1.5f, -0.5f);
    x += 1;
    script.SetPointer(0, PointerPhase::Move, x, 100);
    input.PollInput(1.0f / 60);
    benchmark::DoNotOptimize(input.pointerEvents().data());
  }
}
BENCHMARK(BM_InputStep);

// The facade's reads of a frame: 4 axes and 3 forms of 10 buttons.
void BM_FacadeReads(benchmark::State& state) {
  World world;
  auto& input = *world.GetSubsystem<InputSystem>();
  input.SetBindings(GameBindings());
  input.scripted()->SetKey(KeyCode::E, true);
  input.PollInput(1.0f / 60);
  for (auto _ : state) {
    float sum = Input::GetAxis("Horizontal") + Input::GetAxis("Vertical") + Input::GetAxis("Mouse X") +
                Input::GetAxis("Mouse Y");
    int held = 0;
    for (const char* name : kReads)
      held += Input::GetButton(name) + Input::GetButtonDown(name) + Input::GetButtonUp(name);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(held);
  }
}
BENCHMARK(BM_FacadeReads);

}  // namespace

BENCHMARK_MAIN();
