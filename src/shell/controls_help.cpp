/*
 * Builds the help text from key bindings and writes it into a label. UpdateHelp fetches the
 * running input system's bindings and the stored language, Compose turns each entry of Lines into
 * one row of text, and KeysOf collects the key names for that row. The text is a snapshot: after
 * the bindings or the language change, UpdateHelp has to run again.
 */
#include "shell/controls_help.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/core/register.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/input/key_code.h"
#include "platform/ui/text.h"
#include "shell/select_language_behavior.h"

namespace vesk {

namespace {

// Key names as a player reads them on the keyboard and mouse.
std::string KeyLabel(KeyCode key) {
  switch (key) {
    case KeyCode::Mouse0:
      return "Left mouse";
    case KeyCode::Mouse1:
      return "Right mouse";
    case KeyCode::Mouse2:
      return "Middle mouse";
    // Both Shift keys get the same label, so an input bound to the two shows "Shift" once after
    // AddOnce. Ctrl and Alt keep their sides.
    case KeyCode::LeftShift:
    case KeyCode::RightShift:
      return "Shift";
    case KeyCode::LeftControl:
      return "Left Ctrl";
    case KeyCode::RightControl:
      return "Right Ctrl";
    case KeyCode::LeftAlt:
      return "Left Alt";
    case KeyCode::RightAlt:
      return "Right Alt";
    case KeyCode::UpArrow:
      return "↑";
    case KeyCode::DownArrow:
      return "↓";
    case KeyCode::LeftArrow:
      return "←";
    case KeyCode::RightArrow:
      return "→";
    case KeyCode::Escape:
      return "Esc";
    default:
      break;
  }
  std::string name(KeyCodeName(key));
  // Digit keys of the top row lose their prefix: "Alpha1" is shown as "1".
  if (name.rfind("Alpha", 0) == 0) name = name.substr(5);
  return name;
}

bool IsGamepadButton(KeyCode key) {
  // Relies on the order of the enum: the pad buttons run from JoystickButton0 up to, but not
  // including, None.
  return key >= KeyCode::JoystickButton0 && key < KeyCode::None;
}

void AddOnce(std::vector<std::string>& labels, const std::string& label) {
  if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
}

}  // namespace

VESK_REGISTER(ControlsHelp)

void ControlsHelp::Reflect(TypeBuilder<ControlsHelp>& t) {
  t.Purpose("The help panel's text, written from the game's key bindings in the stored language.");
  t.Field(VESK_MEMBER(ControlsHelp, HelpText)).Field(VESK_MEMBER(ControlsHelp, Lines));
  t.Method(VESK_MEMBER(ControlsHelp, UpdateHelp));
}

// Labels follow the order of line.Inputs, then the order of the bindings, with the single key
// last. Several binding entries may share one name, so the search goes on after a match.
std::string ControlsHelp::KeysOf(const HelpLine& line, const InputBindings& bindings) {
  std::vector<std::string> labels;
  for (const std::string& input : line.Inputs) {
    for (const InputAxis& axis : bindings.axes) {
      if (axis.name != input) continue;
      if (axis.type == InputAxisType::MouseMotion) {
        AddOnce(labels, axis.mouseAxis == MouseAxis::Wheel ? "mouse wheel" : "mouse");
        continue;
      }
      // Pad axes end here; only button entries carry key lists.
      if (axis.type != InputAxisType::Button) continue;
      for (const auto* keys : {&axis.positive, &axis.negative})
        for (KeyCode k : *keys)
          if (!IsGamepadButton(k)) AddOnce(labels, KeyLabel(k));
    }
  }
  if (!line.Key.empty()) {
    // A name that is no known key code is shown exactly as the scene data spells it.
    if (auto key = KeyCodeFromName(line.Key))
      AddOnce(labels, KeyLabel(*key));
    else
      AddOnce(labels, line.Key);
  }
  std::string out;
  for (const std::string& l : labels) out += (out.empty() ? "" : ", ") + l;
  return out;
}

std::string ControlsHelp::Compose(const InputBindings& bindings, bool english) const {
  std::string out;
  for (const HelpLine& line : Lines) {
    const std::string keys = KeysOf(line, bindings);
    const std::string& what = english ? line.English : line.Farsi;
    std::string text;
    if (keys.empty())
      text = what;
    else if (english)
      text = keys + ": " + what;
    else
      text = keys + " :" + what;  // stored in visual order: the keys stand left of the colon
    out += (out.empty() ? "" : "\n") + text;
  }
  return out;
}

void ControlsHelp::Awake() {
  UpdateHelp();
}

void ControlsHelp::UpdateHelp() {
  Text* label = HelpText.get();
  InputSystem* input = InputSystem::Current();
  // Nothing is written without both a label and a running input system.
  if (!label || !input) return;
  // An input the bindings lack shows no keys: its line still says what it is for.
  label->text = Compose(input->bindings(), SelectLanguageBehavior::IsEnglish());
}

}  // namespace vesk
