#include "platform/input/input_bindings.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vesk {
namespace {

using Json = nlohmann::json;

std::string Describe(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return j.dump();
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "the number " + j.dump();
  }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Validates one file; every message carries the file name and the JSON path.
class EntryReader {
 public:
  EntryReader(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

  void Error(const std::string& path, const std::string& what) {
    errors_.push_back(file_ + ": " + path + ": " + what);
    ok_ = false;
  }

  // Reads one entry; false (with the errors recorded) when it cannot be used.
  bool ReadEntry(const Json& j, const std::string& path, InputAxis& out) {
    ok_ = true;
    if (!j.is_object()) {
      Error(path, "expected an object, got " + Describe(j));
      return false;
    }
    out = InputAxis();
    // Every other member means something only for a known type: a bad type is the one message.
    if (!ReadType(j, path, out)) return false;
    ApplyTypeDefaults(out);

    for (const auto& [key, v] : j.items()) {
      const std::string at = path + "/" + key;
      if (key == "name") {
        if (!v.is_string() || v.get<std::string>().empty())
          Error(at, "expected a non-empty name, got " + Describe(v));
        else
          out.name = v.get<std::string>();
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
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() >= 1)
          Error(at, "expected a number from 0 up to (not including) 1, got " + Describe(v));
        else
          out.deadZone = v.get<float>();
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

    if (!j.contains("name")) Error(path, "missing \"name\"");
    if (out.type == InputAxisType::Button && !j.contains("positive") && !j.contains("negative"))
      Error(path, "binds no key (give \"positive\" and/or \"negative\")");
    if (out.type != InputAxisType::Button && !j.contains("axis"))
      Error(path, "missing \"axis\" (which motion or stick this entry reads)");
    return ok_;
  }

 private:
  bool ReadType(const Json& j, const std::string& path, InputAxis& out) {
    auto it = j.find("type");
    if (it == j.end()) return true;
    static const std::pair<const char*, InputAxisType> kTypes[] = {
        {"button", InputAxisType::Button},
        {"mouseMotion", InputAxisType::MouseMotion},
        {"gamepadAxis", InputAxisType::GamepadAxis}};
    for (const auto& [name, type] : kTypes)
      if (it->is_string() && it->get<std::string>() == name) {
        out.type = type;
        return true;
      }
    Error(path + "/type", "expected \"button\", \"mouseMotion\" or \"gamepadAxis\", got " + Describe(*it));
    return false;
  }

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

  void ReadKeys(const Json& v, const std::string& at, std::vector<KeyCode>& out) {
    auto one = [&](const Json& k, const std::string& kat) {
      auto code = k.is_string() ? KeyCodeFromName(k.get<std::string>()) : std::nullopt;
      if (!code || *code == KeyCode::None)
        Error(kat, "unknown key " + Describe(k) + " (key names as in docs/input-format.md)");
      else
        out.push_back(*code);
    };
    if (v.is_string()) return one(v, at);
    if (!v.is_array()) return Error(at, "expected a key name or an array of key names, got " + Describe(v));
    for (size_t i = 0; i < v.size(); ++i) one(v[i], at + "/" + std::to_string(i));
  }

  void ReadNonNegative(const Json& v, const std::string& at, float& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
      return Error(at, "expected a number of 0 or more, got " + Describe(v));
    out = v.get<float>();
  }

  void ReadBool(const Json& v, const std::string& at, bool& out) {
    if (!v.is_boolean()) return Error(at, "expected true or false, got " + Describe(v));
    out = v.get<bool>();
  }

  void ReadAxis(const Json& v, const std::string& at, InputAxis& out) {
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    if (out.type == InputAxisType::MouseMotion) {
      static const std::pair<const char*, MouseAxis> kMouse[] = {
          {"x", MouseAxis::X}, {"y", MouseAxis::Y}, {"wheel", MouseAxis::Wheel}};
      for (const auto& [name, axis] : kMouse)
        if (v.is_string() && EqualsIgnoreCase(s, name)) {
          out.mouseAxis = axis;
          return;
        }
      return Error(at, "expected \"x\", \"y\" or \"wheel\", got " + Describe(v));
    }
    if (out.type == InputAxisType::GamepadAxis) {
      for (int i = 0; i < kGamepadAxisCount; ++i) {
        const auto axis = static_cast<GamepadAxis>(i);
        if ((v.is_number_integer() && v.get<int64_t>() == i) ||
            (v.is_string() && EqualsIgnoreCase(s, GamepadAxisName(axis)))) {
          out.gamepadAxis = axis;
          return;
        }
      }
      return Error(
          at, "expected LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger or 0..5, got " + Describe(v));
    }
    Error(at, "axis applies only to entries of type \"mouseMotion\" or \"gamepadAxis\"");
  }

  const std::string& file_;
  std::vector<std::string>& errors_;
  bool ok_ = true;
};

}  // namespace

bool InputBindings::Has(std::string_view name) const {
  for (const InputAxis& a : axes)
    if (a.name == name) return true;
  return false;
}

bool InputBindings::Parse(std::string_view text, const std::string& fileName, InputBindings& out,
                          std::vector<std::string>& errors) {
  const size_t before = errors.size();
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // nlohmann prefixes its id ("[json.exception.parse_error.101] "); the position is what helps.
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    errors.push_back(fileName + ": /: not valid JSON: " + what);
    return false;
  }
  EntryReader reader(fileName, errors);
  if (!root.is_object()) {
    reader.Error("/", "expected an object with an \"axes\" array, got " + Describe(root));
    return false;
  }
  auto axesIt = root.find("axes");
  if (axesIt == root.end()) {
    reader.Error("/", "missing \"axes\" (the array of bindings)");
    return false;
  }
  if (!axesIt->is_array()) {
    reader.Error("/axes", "expected an array of bindings, got " + Describe(*axesIt));
    return false;
  }
  for (size_t i = 0; i < axesIt->size(); ++i) {
    InputAxis axis;
    if (reader.ReadEntry((*axesIt)[i], "/axes/" + std::to_string(i), axis))
      out.axes.push_back(std::move(axis));
  }
  for (const auto& [key, v] : root.items())
    if (key != "axes" && key != "comment")
      reader.Error("/" + key, "unknown member (expected axes or comment)");
  return errors.size() == before;
}

bool InputBindings::Load(const std::string& path, InputBindings& out, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": cannot open the input bindings file");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, out, errors);
}

}  // namespace vesk
