#pragma once
// Watch paths of `vesk run`: `Object/Child:Component.Field.x`, `*:Component.Field`,
// `time`, `timeScale`, `fixedDeltaTime`, `scene`. Resolved again after every
// scene load; a path that resolves to nothing reads null.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/value.h"

namespace vesk {

class Component;
class GameObject;
struct FieldInfo;
struct PropertyInfo;

/// The largest list index a watch or `set` path may name ([999999]).
inline constexpr size_t kLargestWatchIndex = 999999;

/// A parsed watch path.
struct WatchPath {
  std::string text;
  enum class Kind { Time, TimeScale, FixedDeltaTime, Scene, ObjectCount, Member } kind = Kind::Member;
  std::string objectPath;  // "*" = first object carrying the component
  std::string component;
  std::string member;                // field, property or method name
  std::vector<std::string> subPath;  // ".x", "[2]", ".Sub" steps

  /// Parses `text`; false with `error` when it is not a watch path.
  static bool Parse(const std::string& text, WatchPath& out, std::string& error);
};

/// Finds the object of an object path in the running scene (inactive ones too).
GameObject* FindObjectByPath(const std::string& path);

/// What a member path points at in the running scene.
struct ResolvedMember {
  Component* component = nullptr;
  GameObject* object = nullptr;  // for GameObject.activeSelf
  const FieldInfo* field = nullptr;
  const PropertyInfo* property = nullptr;
  bool activeSelf = false;
  explicit operator bool() const { return field || property || activeSelf; }
};

bool ResolveMember(const WatchPath& p, ResolvedMember& out);
/// Reads the value at the path (null when it resolves to nothing).
Value ReadWatch(const WatchPath& p);
/// Writes `value` at the path; false with `error` when it cannot.
bool WriteWatch(const WatchPath& p, const Value& value, std::string& error);
/// The whole value of a resolved member.
Value ReadMember(const ResolvedMember& r);
/// Writes `value` into a resolved member (at `subPath` inside it: ".x", "[2]"), as `set` does:
/// through the component's setter where it has one, within the field's limits; false with
/// `error` (starting with `label`) when it is refused, the member then keeping what it held.
bool WriteMember(const ResolvedMember& r, const std::vector<std::string>& subPath, const Value& value,
                 const std::string& label, std::string& error);

/// One line of a `--trace` file for the frame just run: its number, times,
/// scene, the watched values and the log lines written during it. `vesk run`
/// and `vesk play` write the same lines, so a recorded session replays to the
/// same trace.
std::string TraceLine(long frameNumber, const std::string& sceneName, Value values,
                      const std::vector<LogEntry>& frameLog);

}  // namespace vesk
