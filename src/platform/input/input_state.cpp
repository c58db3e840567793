/*
 * Compares one frame's input and converts it to a JSON value and back. GetKey and SetKey spread
 * one range of key codes over separate keyboard, mouse and pad bitsets, and both conversions go
 * through them, so the "held" list mixes the three kinds by name. ToValue and FromValue must agree
 * on member names and shapes. FromValue fills a scratch state with help from Reader, which records
 * the first problem, and replaces the caller's state once everything was accepted.
 */
#include "platform/input/input_state.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/json_reader.h"

namespace vesk {
namespace {

// Compares bits, not values: 0 and -0 count as different, and a NaN equals a NaN with the same
// bits, so a state holding one can still equal its copy.
bool SameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameVec(Vector2 a, Vector2 b) {
  return SameFloat(a.x, b.x) && SameFloat(a.y, b.y);
}

Value VecValue(Vector2 v) {
  return Value(Value::Array{Value(v.x), Value(v.y)});
}

// Reads recordings back; every failure names the member it is in.
class Reader {
 public:
  explicit Reader(std::string& error) : error_(error) {}

  bool Fail(const std::string& path, const std::string& what) {
    if (error_.empty()) error_ = path + ": " + what;
    return false;
  }
  // The message of a scratch reader's one problem, without its "/: " place.
  static std::string Message(const JsonReader& r) {
    // Cutting three characters is right because the scratch reader is new and has no file name or
    // pushed path: "/: expected" becomes "expected". Fail then adds the real path.
    return r.errors().empty() ? "" : r.errors()[0].substr(3);
  }

  // Numbers go through the engine's reader, so they are bounded and worded as in every file.
  bool Number(const Value& v, const std::string& path, float& out) {
    JsonReader r;
    return r.Float(v, out) || Fail(path, Message(r));
  }
  bool Int(const Value& v, const std::string& path, int& out) {
    JsonReader r;
    return r.Int(v, out, -1000000000, 1000000000) || Fail(path, Message(r));
  }
  bool Vec(const Value& v, const std::string& path, Vector2& out) {
    if (!v.isArray() || v.size() != 2) return Fail(path, "expected [x, y], got " + v.Describe());
    // If y is bad, x has already been written; FromValue gives up its scratch state then, so no
    // half-read vector gets out.
    return Number(v.asArray()[0], path + "/0", out.x) && Number(v.asArray()[1], path + "/1", out.y);
  }

 private:
  std::string& error_;
};

// Tries the names of the values 0 to count - 1, so the phases must be numbered from 0 without gaps
// and `count` must grow with the enum, or a new phase could be written but not read back. Case
// matters, and a failed match leaves `out` alone.
template <class Phase>
bool ParsePhase(const Value& v, const char* (*name)(Phase), int count, Phase& out) {
  if (!v.isString()) return false;
  for (int i = 0; i < count; ++i)
    if (v.asString() == name(static_cast<Phase>(i))) {
      out = static_cast<Phase>(i);
      return true;
    }
  return false;
}

}  // namespace

// The bindings reader matches the axis names in its file against these strings, ignoring case, so
// changing one changes what that file may say.
const char* GamepadAxisName(GamepadAxis axis) {
  switch (axis) {
    case GamepadAxis::LeftX:
      return "LeftX";
    case GamepadAxis::LeftY:
      return "LeftY";
    case GamepadAxis::RightX:
      return "RightX";
    case GamepadAxis::RightY:
      return "RightY";
    case GamepadAxis::LeftTrigger:
      return "LeftTrigger";
    case GamepadAxis::RightTrigger:
      return "RightTrigger";
  }
  // Reached for a value outside the enumerators. With no default label above, a compiler can warn
  // when a new axis has no case.
  return "LeftX";
}

bool InputState::GetKey(KeyCode key) const {
  int k = static_cast<int>(key);
  // Keyboard codes are their own bit index. Mouse and pad codes lie above them and are turned into
  // an index within their own bitset, with a negative index meaning the key is of another kind.
  if (k < kKeyboardKeyCount) return keys.test(static_cast<size_t>(k));
  if (int m = MouseButtonIndex(key); m >= 0) return mouseButtons.test(static_cast<size_t>(m));
  if (int g = GamepadButtonIndex(key); g >= 0) return gamepadButtons.test(static_cast<size_t>(g));
  return false;
}

// Sorts codes in the same order as GetKey, so a key set here is read back from the same bit. A
// code of no kind is ignored.
void InputState::SetKey(KeyCode key, bool held) {
  int k = static_cast<int>(key);
  if (k < kKeyboardKeyCount)
    keys.set(static_cast<size_t>(k), held);
  else if (int m = MouseButtonIndex(key); m >= 0)
    mouseButtons.set(static_cast<size_t>(m), held);
  else if (int g = GamepadButtonIndex(key); g >= 0)
    gamepadButtons.set(static_cast<size_t>(g), held);
}

bool operator==(const InputState& a, const InputState& b) {
  if (a.keys != b.keys || a.mouseButtons != b.mouseButtons || a.gamepadButtons != b.gamepadButtons)
    return false;
  for (int i = 0; i < kGamepadAxisCount; ++i)
    if (!SameFloat(a.gamepadAxes[i], b.gamepadAxes[i])) return false;
  if (!SameVec(a.mousePosition, b.mousePosition) || !SameVec(a.mouseDelta, b.mouseDelta) ||
      !SameVec(a.scrollDelta, b.scrollDelta))
    return false;
  if (a.touches != b.touches || a.touchEvents != b.touchEvents || a.virtualButtons != b.virtualButtons ||
      a.focusLost != b.focusLost)
    return false;
  // The loop below tests just `ia` for the end, so unequal sizes have to be ruled out first or
  // `ib` could run past its own.
  if (a.virtualAxes.size() != b.virtualAxes.size()) return false;
  for (auto ia = a.virtualAxes.begin(), ib = b.virtualAxes.begin(); ia != a.virtualAxes.end(); ++ia, ++ib)
    if (ia->name != ib->name || !SameFloat(ia->value, ib->value)) return false;
  return true;
}

Value InputState::ToValue() const {
  Value v = Value::MakeObject();
  Value held = Value::MakeArray();
  // Relies on None being numbered above every real key; one placed after it would be left out of
  // the recording. Codes that belong to no bitset read false and add nothing.
  for (int k = 0; k < static_cast<int>(KeyCode::None); ++k)
    if (GetKey(static_cast<KeyCode>(k))) held.Push(Value(std::string(KeyCodeName(static_cast<KeyCode>(k)))));
  v.Set("held", std::move(held));
  Value axes = Value::MakeArray();
  for (float a : gamepadAxes) axes.Push(Value(a));
  v.Set("gamepadAxes", std::move(axes));
  v.Set("mousePosition", VecValue(mousePosition));
  v.Set("mouseDelta", VecValue(mouseDelta));
  v.Set("scrollDelta", VecValue(scrollDelta));
  Value touchList = Value::MakeArray();
  for (const Touch& t : touches) {
    Value o = Value::MakeObject();
    o.Set("id", Value(t.fingerId));
    o.Set("phase", Value(TouchPhaseName(t.phase)));
    o.Set("position", VecValue(t.position));
    o.Set("delta", VecValue(t.deltaPosition));
    touchList.Push(std::move(o));
  }
  v.Set("touches", std::move(touchList));
  Value events = Value::MakeArray();
  for (const PointerEvent& e : touchEvents) {
    Value o = Value::MakeObject();
    // The pointer id is stored as "id", giving events the same four members as touches, so
    // FromValue can read both lists in one branch.
    o.Set("id", Value(e.pointerId));
    o.Set("phase", Value(PointerPhaseName(e.phase)));
    o.Set("position", VecValue(e.position));
    o.Set("delta", VecValue(e.delta));
    events.Push(std::move(o));
  }
  v.Set("touchEvents", std::move(events));
  Value buttons = Value::MakeObject();
  for (const auto& [name, on] : virtualButtons) buttons.Set(name, Value(on));
  v.Set("virtualButtons", std::move(buttons));
  Value vaxes = Value::MakeObject();
  for (const auto& [name, value] : virtualAxes) vaxes.Set(name, Value(value));
  v.Set("virtualAxes", std::move(vaxes));
  // Written just when true; FromValue leaves an absent member as a fresh InputState has it.
  if (focusLost) v.Set("focusLost", Value(true));
  return v;
}

bool InputState::FromValue(const Value& v, InputState& out, std::string& error) {
  // Needed because Fail keeps the first message: text left from an earlier call would hide the new
  // one.
  error.clear();
  Reader r(error);
  InputState s;
  if (!v.isObject()) return r.Fail("/", "expected an object, got " + v.Describe());
  for (const auto& [key, member] : v.asObject()) {
    const std::string path = "/" + key;
    if (key == "held") {
      if (!member.isArray()) return r.Fail(path, "expected an array of key names, got " + member.Describe());
      for (size_t i = 0; i < member.size(); ++i) {
        const Value& k = member.asArray()[i];
        auto code = k.isString() ? KeyCodeFromName(k.asString()) : std::nullopt;
        if (!code || *code == KeyCode::None)
          return r.Fail(path + "/" + std::to_string(i), "unknown key " + k.Describe());
        s.SetKey(*code, true);
      }
    } else if (key == "gamepadAxes") {
      if (!member.isArray() || member.size() != kGamepadAxisCount)
        return r.Fail(path,
                      "expected " + std::to_string(kGamepadAxisCount) + " numbers, got " + member.Describe());
      for (int i = 0; i < kGamepadAxisCount; ++i)
        if (!r.Number(member.asArray()[static_cast<size_t>(i)], path + "/" + std::to_string(i),
                      s.gamepadAxes[i]))
          return false;
    } else if (key == "mousePosition") {
      if (!r.Vec(member, path, s.mousePosition)) return false;
    } else if (key == "mouseDelta") {
      if (!r.Vec(member, path, s.mouseDelta)) return false;
    } else if (key == "scrollDelta") {
      if (!r.Vec(member, path, s.scrollDelta)) return false;
    } else if (key == "focusLost") {
      if (!member.isBool()) return r.Fail(path, "expected true or false, got " + member.Describe());
      s.focusLost = member.asBool();
    } else if (key == "touches" || key == "touchEvents") {
      if (!member.isArray()) return r.Fail(path, "expected an array, got " + member.Describe());
      for (size_t i = 0; i < member.size(); ++i) {
        const Value& o = member.asArray()[i];
        const std::string at = path + "/" + std::to_string(i);
        if (!o.isObject()) return r.Fail(at, "expected an object, got " + o.Describe());
        const Value *id = o.Find("id"), *phase = o.Find("phase"), *pos = o.Find("position"),
                    *delta = o.Find("delta");
        if (!id || !phase || !pos || !delta) return r.Fail(at, "needs id, phase, position and delta");
        int fid = 0;
        Vector2 p, d;
        if (!r.Int(*id, at + "/id", fid) || !r.Vec(*pos, at + "/position", p) ||
            !r.Vec(*delta, at + "/delta", d))
          return false;
        if (key == "touches") {
          TouchPhase ph{};
          if (!ParsePhase(*phase, &TouchPhaseName, 4, ph))
            return r.Fail(at + "/phase", "unknown phase " + phase->Describe());
          s.touches.push_back(Touch{fid, ph, p, d});
        } else {
          PointerPhase ph{};
          if (!ParsePhase(*phase, &PointerPhaseName, 3, ph))
            return r.Fail(at + "/phase", "unknown phase " + phase->Describe());
          s.touchEvents.push_back(PointerEvent{fid, ph, p, d});
        }
      }
    } else if (key == "virtualButtons") {
      if (!member.isObject()) return r.Fail(path, "expected an object, got " + member.Describe());
      for (const auto& [name, b] : member.asObject()) {
        if (!b.isBool()) return r.Fail(path + "/" + name, "expected true or false, got " + b.Describe());
        s.virtualButtons[name] = b.asBool();
      }
    } else if (key == "virtualAxes") {
      if (!member.isObject()) return r.Fail(path, "expected an object, got " + member.Describe());
      // The [] adds the axis before its number is checked; a failed read throws `s` away, so the
      // extra entry does not reach the caller.
      for (const auto& [name, a] : member.asObject())
        if (!r.Number(a, path + "/" + name, s.virtualAxes[name])) return false;
    } else {
      return r.Fail(path, "unknown member");
    }
  }
  // `out` is first touched here, so after a failure it still holds what it did before the call.
  out = std::move(s);
  return true;
}

}  // namespace vesk
