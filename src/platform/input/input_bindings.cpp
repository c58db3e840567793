/*
 * Turns the JSON text of a bindings file into InputAxis entries, going on after a problem so one
 * run reports as many as it can. Load reads the text and hands it to Parse, which checks the root
 * and then passes each element of "axes" to one EntryReader. That reader settles the entry's type
 * first, because the type decides the defaults and which members are allowed. Problems gather in
 * its JsonReader and are copied to the caller's list at the end, while ok_ decides whether the
 * current entry may be kept.
 */
#include "platform/input/input_bindings.h"

#include <cfloat>
#include <cmath>
#include <optional>
#include <type_traits>

#include "platform/core/json.h"
#include "platform/core/json_reader.h"

namespace vesk {
namespace {

// Validates one file; every message carries the file name and the JSON path.
class EntryReader {
 public:
  explicit EntryReader(const std::string& file) : reader_(file) {}

  JsonReader& reader() { return reader_; }

  // `path` is a JSON pointer below the file's root.
  void Error(const std::string& path, const std::string& what) {
    // Turns the pointer into pushed segments so the message names the place, then pops as many
    // again so the next problem starts from the root. "/axes/3" pushes "axes" and "3"; "/" has
    // nothing from index 1 on, pushes nothing and reports at the root.
    size_t pushed = 0;
    for (size_t start = 1; start < path.size();) {
      size_t slash = path.find('/', start);
      if (slash == std::string::npos) slash = path.size();
      reader_.Push(path.substr(start, slash - start));
      ++pushed;
      start = slash + 1;
    }
    reader_.Fail(what);
    for (size_t i = 0; i < pushed; ++i) reader_.Pop();
    ok_ = false;
  }

  // Reads one entry; false (with the errors recorded) when it cannot be used.
  bool ReadEntry(const Value& j, const std::string& path, InputAxis& out) {
    // One reader serves the whole file, so the flag is reset here; otherwise one bad entry would
    // reject those after it.
    ok_ = true;
    if (!j.isObject()) {
      Error(path, "expected an object, got " + j.Describe());
      return false;
    }
    out = InputAxis();
    // Every other member means something only for a known type: a bad type is the one message.
    if (!ReadType(j, path, out)) return false;
    // Has to run before the members are read, or it would overwrite values the file gives.
    ApplyTypeDefaults(out);

    for (const auto& [key, v] : j.asObject()) {
      const std::string at = path + "/" + key;
      if (key == "name") {
        if (!v.isString() || v.asString().empty())
          Error(at, "expected a non-empty name, got " + v.Describe());
        else
          out.name = v.asString();
      } else if (key == "type" || key == "comment") {
        // "type" was read first; "comment" is for the people who edit the file.
      } else if (key == "positive" || key == "negative") {
        if (out.type != InputAxisType::Button) {
          Error(at, "keys belong to entries of type \"button\"");
          continue;
        }
        ReadKeys(v, at, key == "positive" ? out.positive : out.negative);
      } else if (key == "sensitivity") {
        ReadNonNegative(v, at, out.sensitivity);
      } else if (key == "gravity") {
        if (out.type != InputAxisType::Button)
          Error(at, "gravity applies only to entries of type \"button\"");
        else
          ReadNonNegative(v, at, out.gravity);
      } else if (key == "deadZone") {
        // 1 itself is refused because game-pad axes are rescaled over the range past the dead
        // zone, and 1 would leave none.
        if (!v.isNumber() || !std::isfinite(v.asNumber()) || v.asNumber() < 0 || v.asNumber() >= 1)
          Error(at, v.isNumber() ? JsonReader::OutOfRange(v.asNumber(), 0, 1, false, true)
                                 : JsonReader::Expected("a number from 0 up to (not including) 1", v));
        else
          out.deadZone = static_cast<float>(v.asNumber());
      } else if (key == "snap") {
        if (out.type != InputAxisType::Button)
          Error(at, "snap applies only to entries of type \"button\"");
        else
          ReadBool(v, at, out.snap);
      } else if (key == "invert") {
        ReadBool(v, at, out.invert);
      } else if (key == "axis") {
        ReadAxis(v, at, out);
      } else {
        Error(at,
              "unknown member (expected name, type, positive, negative, sensitivity, gravity, deadZone, "
              "snap, invert, axis or comment)");
      }
    }

    // These checks ask the JSON, not `out`, so a member that is present but wrong gets just its
    // own message: an empty name is not also called missing.
    if (!j.Find("name")) Error(path, "missing \"name\"");
    if (out.type == InputAxisType::Button && !j.Find("positive") && !j.Find("negative"))
      Error(path, "binds no key (give \"positive\" and/or \"negative\")");
    if (out.type != InputAxisType::Button && !j.Find("axis"))
      Error(path, "missing \"axis\" (which motion or stick this entry reads)");
    return ok_;
  }

 private:
  // An absent type leaves the Button default in `out`. The type names must match in case, unlike
  // the axis names in ReadAxis.
  bool ReadType(const Value& j, const std::string& path, InputAxis& out) {
    const Value* it = j.Find("type");
    if (!it) return true;
    static const std::pair<const char*, InputAxisType> kTypes[] = {
        {"button", InputAxisType::Button},
        {"mouseMotion", InputAxisType::MouseMotion},
        {"gamepadAxis", InputAxisType::GamepadAxis}};
    for (const auto& [name, type] : kTypes)
      if (it->isString() && it->asString() == name) {
        out.type = type;
        return true;
      }
    Error(path + "/type", "expected \"button\", \"mouseMotion\" or \"gamepadAxis\", got " + it->Describe());
    return false;
  }

  // The defaults in InputAxis (sensitivity 3, dead zone 0.001) stay for buttons; the other types
  // read motion or an axis value, where sensitivity is a factor and not a speed.
  static void ApplyTypeDefaults(InputAxis& a) {
    switch (a.type) {
      case InputAxisType::Button:
        break;
      case InputAxisType::MouseMotion:
        a.sensitivity = 0.1f, a.deadZone = 0;
        break;
      case InputAxisType::GamepadAxis:
        a.sensitivity = 1, a.deadZone = 0.19f;
        break;
    }
  }

  // Takes one name or an array. A bad key does not stop the loop, so each one is reported at its
  // own index, as in "/axes/0/positive/1"; good keys are still added, but the recorded error makes
  // Parse drop the entry.
  void ReadKeys(const Value& v, const std::string& at, std::vector<KeyCode>& out) {
    auto one = [&](const Value& k, const std::string& kat) {
      auto code = k.isString() ? KeyCodeFromName(k.asString()) : std::nullopt;
      if (!code || *code == KeyCode::None)
        Error(kat, "unknown key " + k.Describe() + " (key names as in docs/input-format.md)");
      else
        out.push_back(*code);
    };
    if (v.isString()) return one(v, at);
    if (!v.isArray()) return Error(at, "expected a key name or an array of key names, got " + v.Describe());
    for (size_t i = 0; i < v.size(); ++i) one(v[i], at + "/" + std::to_string(i));
  }

  void ReadNonNegative(const Value& v, const std::string& at, float& out) {
    if (!v.isNumber()) return Error(at, JsonReader::Expected("a number of 0 or more", v));
    if (v.asNumber() < 0) return Error(at, JsonReader::OutOfRange(v.asNumber(), 0));
    // A double can exceed what a float holds, 1e39 for one, and converting such a value is
    // undefined, so it is refused before the cast.
    if (v.asNumber() > static_cast<double>(FLT_MAX))
      return Error(at, "number out of range: " + v.ToJson() + " does not fit a 32-bit float");
    out = static_cast<float>(v.asNumber());
  }

  void ReadBool(const Value& v, const std::string& at, bool& out) {
    if (!v.isBool()) return Error(at, "expected true or false, got " + v.Describe());
    out = v.asBool();
  }

  void ReadAxis(const Value& v, const std::string& at, InputAxis& out) {
    const std::string s = v.isString() ? v.asString() : std::string();
    if (out.type == InputAxisType::MouseMotion) {
      static const std::pair<const char*, MouseAxis> kMouse[] = {
          {"x", MouseAxis::X}, {"y", MouseAxis::Y}, {"wheel", MouseAxis::Wheel}};
      for (const auto& [name, axis] : kMouse)
        if (v.isString() && EqualsIgnoreCase(s, name)) {
          out.mouseAxis = axis;
          return;
        }
      return Error(at, "expected \"x\", \"y\" or \"wheel\", got " + v.Describe());
    }
    if (out.type == InputAxisType::GamepadAxis) {
      for (int i = 0; i < kGamepadAxisCount; ++i) {
        const auto axis = static_cast<GamepadAxis>(i);
        // Numbers are compared as doubles with no truncation, so 2 picks the axis with enum value
        // 2 while 2.5 matches none.
        if ((v.isNumber() && v.asNumber() == static_cast<double>(i)) ||
            (v.isString() && EqualsIgnoreCase(s, GamepadAxisName(axis)))) {
          out.gamepadAxis = axis;
          return;
        }
      }
      return Error(at, "expected LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger or 0..5, got " +
                           v.Describe());
    }
    Error(at, "axis applies only to entries of type \"mouseMotion\" or \"gamepadAxis\"");
  }

  JsonReader reader_;
  bool ok_ = true;
};

}  // namespace

bool InputBindings::Has(std::string_view name) const {
  for (const InputAxis& a : axes)
    if (a.name == name) return true;
  return false;
}

// Appends to out.axes without clearing it, so entries already there stay. The result covers this
// text alone: messages that were in `errors` before the call do not make it false.
bool InputBindings::Parse(std::string_view text, const std::string& fileName, InputBindings& out,
                          std::vector<std::string>& errors) {
  Value root;
  std::string parseError;
  if (!ParseJson(text, root, parseError)) {
    errors.push_back(fileName + ": " + parseError);
    return false;
  }
  EntryReader reader(fileName);
  // Copies the reader's messages to the caller, so each way out of Parse from here on calls it
  // once; a second call would add them twice.
  auto done = [&] {
    const auto& found = reader.reader().errors();
    errors.insert(errors.end(), found.begin(), found.end());
    return found.empty();
  };
  if (!root.isObject()) {
    reader.Error("/", "expected an object with an \"axes\" array, got " + root.Describe());
    return done();
  }
  const Value* axes = root.Find("axes");
  if (!axes) {
    reader.Error("/", "missing \"axes\" (the array of bindings)");
    return done();
  }
  if (!axes->isArray()) {
    reader.Error("/axes", "expected an array of bindings, got " + axes->Describe());
    return done();
  }
  for (size_t i = 0; i < axes->size(); ++i) {
    InputAxis axis;
    if (reader.ReadEntry((*axes)[i], "/axes/" + std::to_string(i), axis)) out.axes.push_back(std::move(axis));
  }
  // Runs after the entries are read, so a stray root member makes the result false but does not
  // cost the good entries.
  for (const auto& [key, v] : root.asObject())
    if (key != "axes" && key != "comment")
      reader.Error("/" + key, "unknown member (expected axes or comment)");
  return done();
}

bool InputBindings::Load(const std::string& path, InputBindings& out, std::vector<std::string>& errors) {
  std::string text, error;
  if (!ReadFileText(path, text, error, FileLimits::kSettings)) {
    errors.push_back(error);
    return false;
  }
  return Parse(text, path, out, errors);
}

}  // namespace vesk
