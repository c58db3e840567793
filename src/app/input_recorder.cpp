#include "app/input_recorder.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/core/output_file.h"
#include "platform/core/value.h"

namespace vesk {
namespace {
// Nine significant digits give every float back bit for bit.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
std::string Quoted(std::string_view s) {
  // Going through Value leaves quoting and escaping to the JSON writer.
  return Value(std::string(s)).ToJson();
}
}  // namespace

void InputRecorder::Step(long frame, const std::string& body) {
  // The separator goes before each step except the first, so the list never ends in a comma.
  steps_ += stepCount_++ ? ",\n  " : "\n  ";
  steps_ += "{\"frame\": " + std::to_string(frame) + ", " + body + "}";
}

void InputRecorder::Add(long frame, const InputState& s) {
  // Keys, mouse buttons and pad buttons, in key order.
  for (int k = 0; k < static_cast<int>(KeyCode::None); ++k) {
    auto key = static_cast<KeyCode>(k);
    bool held = s.GetKey(key);
    if (held != last_.GetKey(key))
      Step(frame, "\"do\": \"key\", \"key\": " + Quoted(KeyCodeName(key)) + ", \"state\": \"" +
                      (held ? "down" : "up") + "\"");
  }
  for (int a = 0; a < kGamepadAxisCount; ++a) {
    float v = s.gamepadAxes[static_cast<size_t>(a)];
    if (v != last_.gamepadAxes[static_cast<size_t>(a)])
      Step(frame, std::string("\"do\": \"gamepad\", \"axis\": \"") +
                      GamepadAxisName(static_cast<GamepadAxis>(a)) + "\", \"value\": " + Num(v));
  }
  // Motion first (it carries the pointer along), then where the pointer is, when that differs.
  if (s.mouseDelta.x != 0 || s.mouseDelta.y != 0)
    Step(frame, "\"do\": \"mouse\", \"dx\": " + Num(s.mouseDelta.x) + ", \"dy\": " + Num(s.mouseDelta.y));
  Vector2 carried = last_.mousePosition + s.mouseDelta;
  if (s.mousePosition.x != carried.x || s.mousePosition.y != carried.y)
    Step(frame, "\"do\": \"mouse\", \"x\": " + Num(s.mousePosition.x) + ", \"y\": " + Num(s.mousePosition.y));
  if (s.focusLost) Step(frame, "\"do\": \"pause\"");
  if (s.scrollDelta.y != 0) Step(frame, "\"do\": \"scroll\", \"value\": " + Num(s.scrollDelta.y));
  for (const PointerEvent& e : s.touchEvents) {
    const char* phase = e.phase == PointerPhase::Down ? "down" : e.phase == PointerPhase::Up ? "up" : "move";
    Step(frame, "\"do\": \"pointer\", \"id\": " + std::to_string(e.pointerId) + ", \"phase\": \"" + phase +
                    "\", \"x\": " + Num(e.position.x) + ", \"y\": " + Num(e.position.y));
  }
  last_ = s;
}

std::string InputRecorder::ToJson() const {
  return "{\"steps\": [" + steps_ + (stepCount_ ? "\n]}\n" : "]}\n");
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
  return WriteOutputFile(path, "the recording", ToJson(), error);
}

}  // namespace vesk
