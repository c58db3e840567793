/*
 * Turns text paths into reads and writes of live values in the running scene. Parse splits the
 * text into a kind, an object path, a component, a member and sub-steps, and ResolveMember looks
 * those names up in the current world. Reads take the whole member as a Value and walk the
 * sub-steps into it. Writes patch that same copy and hand the whole value back to the component. A
 * path is looked up afresh on each ReadWatch or WriteWatch, so a parsed path can outlive a scene,
 * while a ResolvedMember holds raw pointers and should be used at once.
 */
#include "app/watch.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/checked_path.h"
#include "platform/core/component.h"
#include "platform/core/limits.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace vesk {

// Fills `out` step by step after clearing it, so on failure it may hold a half-parsed path and
// only the return value tells. "Player/Gun:Weapon.slots[2].x" gives objectPath "Player/Gun",
// component "Weapon", member "slots" and subPath {"[2]", "x"}.
bool WatchPath::Parse(const std::string& text, WatchPath& out, std::string& error) {
  out = WatchPath{};
  out.text = text;
  if (text == "time") return out.kind = Kind::Time, true;
  if (text == "timeScale") return out.kind = Kind::TimeScale, true;
  if (text == "fixedDeltaTime") return out.kind = Kind::FixedDeltaTime, true;
  if (text == "scene") return out.kind = Kind::Scene, true;
  if (text == "World.objectCount") return out.kind = Kind::ObjectCount, true;
  // The last colon splits the path, so an object name may itself contain colons. A colon at
  // position 0 would leave no object path and is refused.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    error = "watch path \"" + text +
            "\" must look like Object/Child:Component.Field (or time, timeScale, fixedDeltaTime, scene, "
            "World.objectCount)";
    return false;
  }
  out.objectPath = text.substr(0, colon);
  std::string rest = text.substr(colon + 1);
  size_t dot = rest.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= rest.size()) {
    error = "watch path \"" + text + "\" needs Component.Field after the ':'";
    return false;
  }
  out.component = rest.substr(0, dot);
  std::string tail = rest.substr(dot + 1);
  // The member name runs to the first '.' or '['.
  size_t end = tail.find_first_of(".[");
  out.member = tail.substr(0, end);
  if (out.member.empty()) {
    error = "watch path \"" + text + "\" has an empty field name";
    return false;
  }
  // `end` is npos when the member has no sub-steps, and the loop is then skipped. Dot steps are
  // stored without their dot, index steps with their brackets, which is how Step tells them apart.
  size_t i = end;
  while (i != std::string::npos && i < tail.size()) {
    if (tail[i] == '.') {
      size_t next = tail.find_first_of(".[", i + 1);
      std::string seg = tail.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
      if (seg.empty()) {
        error = "watch path \"" + text + "\" has an empty step after '.'";
        return false;
      }
      out.subPath.push_back(seg);
      i = next;
    } else {
      size_t close = tail.find(']', i);
      // A missing ']' yields an empty number, so "[3" and "[]" fail with the same message.
      std::string num = close == std::string::npos ? "" : tail.substr(i + 1, close - i - 1);
      if (num.empty() || num.find_first_not_of("0123456789") != std::string::npos) {
        error = "watch path " + Quoted(text) + " has a bad index (write [0], [1], ...)";
        return false;
      }
      // Bounded here, where it is read: no list a scene holds comes near it.
      const size_t digits = num.size() - std::min(num.find_first_not_of('0'), num.size());
      if (digits > 6) {
        error = "watch path " + Quoted(text) + " has an index above " + std::to_string(kLargestWatchIndex);
        return false;
      }
      out.subPath.push_back("[" + num + "]");
      i = close + 1;
    }
  }
  return true;
}

GameObject* FindObjectByPath(const std::string& path) {
  World* w = World::Current();
  if (!w) return nullptr;
  size_t slash = path.find('/');
  std::string rootName = path.substr(0, slash);
  // Roots may share a name. One that lacks the requested child is passed over and the next root of
  // that name is tried, so the first full match wins.
  for (GameObject* root : w->activeScene().GetRootGameObjects()) {
    if (root->name() != rootName) continue;
    if (slash == std::string::npos) return root;
    if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

bool ResolveMember(const WatchPath& p, ResolvedMember& out) {
  out = {};
  World* w = World::Current();
  if (!w || p.kind != WatchPath::Kind::Member) return false;
  // "GameObject" is handled before the type lookup because its active state is reached through the
  // object itself, with no component, field or property set in the result.
  if (p.component == "GameObject") {
    if (p.member != "activeSelf" && p.member != "activeInHierarchy") return false;
    out.object = p.objectPath == "*" ? nullptr : FindObjectByPath(p.objectPath);
    out.activeSelf = out.object != nullptr;
    return out.activeSelf;
  }
  const TypeInfo* type = TypeRegistry::Find(p.component);
  if (!type) return false;
  Component* c = nullptr;
  if (p.objectPath == "*") {
    for (const auto& o : w->activeScene().objects()) {
      if (o->IsDestroyPending()) continue;
      if ((c = o->GetComponent(*type))) break;
    }
  } else if (GameObject* go = FindObjectByPath(p.objectPath)) {
    c = go->GetComponent(*type);
  }
  if (!c) return false;
  out.component = c;
  out.object = c->gameObject();
  // The member is looked up on the found component's own type, not on the type the path names. A
  // field takes precedence over a property of the same name.
  out.field = c->GetType().FindField(p.member);
  if (!out.field) out.property = c->GetType().FindProperty(p.member);
  return static_cast<bool>(out);
}

namespace {
int ComponentIndex(const std::string& seg) {
  if (seg == "x" || seg == "r") return 0;
  if (seg == "y" || seg == "g") return 1;
  if (seg == "z" || seg == "b") return 2;
  if (seg == "w" || seg == "a") return 3;
  return -1;
}

// Walks sub-steps through a Value: vector components, list indices, record members.
Value* Step(Value& v, const std::string& seg) {
  if (seg.front() == '[') {
    // The parser let through at most six digits.
    size_t i = 0;
    // Reads the digits between the brackets: "[12]" goes 1, then 1 * 10 + 2 = 12. The loop stops
    // one short of the end to leave out the ']'.
    for (size_t k = 1; k + 1 < seg.size(); ++k) i = i * 10 + static_cast<size_t>(seg[k] - '0');
    // Returns a pointer into `v` rather than a copy, so WriteMember can assign through it. An
    // index past the end gives null.
    return v.isArray() && i < v.size() ? &v.asArray()[i] : nullptr;
  }
  // Records are matched by key before the letter steps are tried, so "x" on a record means its
  // member x and not element 0.
  if (v.isObject()) {
    for (auto& [k, e] : v.asObject())
      if (k == seg) return &e;
    return nullptr;
  }
  // Vectors and colours appear here as arrays: "y" or "g" on [3, 5, 7] gives 5, while "w" gives
  // null because there is no fourth element.
  int idx = ComponentIndex(seg);
  if (v.isArray() && idx >= 0 && static_cast<size_t>(idx) < v.size())
    return &v.asArray()[static_cast<size_t>(idx)];
  return nullptr;
}

// Needs a member that resolved: with neither the active flag nor a field set, the last line
// dereferences the property pointer.
Value ReadWhole(const ResolvedMember& r) {
  if (r.activeSelf) return Value(r.object->activeSelf());
  if (r.field) return r.field->type->toValue(*r.field->type, r.field->access(r.component));
  return r.property->get(*r.component);
}

// References written by `set` resolve against the running scene.
class RunReadContext : public ReadContext {
 public:
  using ReadContext::ReadContext;
  Object* ResolveObject(const Value& v, const TypeInfo* wanted) override {
    // A reference may be written as a plain path string or as a record whose "ref" holds the path.
    const Value* ref = v.isObject() ? v.Find("ref") : &v;
    if (!ref || !ref->isString()) {
      Fail("expected an object path, got " + v.Describe());
      return nullptr;
    }
    GameObject* go = FindObjectByPath(ref->asString());
    if (!go) {
      Fail("no object at \"" + ref->asString() + "\"");
      return nullptr;
    }
    if (!wanted) return go;
    if (wanted == &Transform::StaticType()) return go->transform();
    Component* c = go->GetComponent(*wanted);
    if (!c) Fail("\"" + ref->asString() + "\" has no " + wanted->name);
    return c;
  }
};
}  // namespace

// Null stands for several cases alike: no current world, a path that resolves to nothing, and a
// sub-step that does not exist in the value.
Value ReadWatch(const WatchPath& p) {
  switch (p.kind) {
    case WatchPath::Kind::Time:
      return Value(Time::time());
    case WatchPath::Kind::TimeScale:
      return Value(Time::timeScale());
    case WatchPath::Kind::FixedDeltaTime:
      return Value(Time::fixedDeltaTime());
    case WatchPath::Kind::Scene:
      return World::Current() ? Value(World::Current()->activeScene().name()) : Value();
    case WatchPath::Kind::ObjectCount:
      return World::Current() ? Value(static_cast<double>(World::Current()->objectCount())) : Value();
    case WatchPath::Kind::Member:
      break;
  }
  ResolvedMember r;
  if (!ResolveMember(p, r)) return Value();
  Value whole = ReadWhole(r);
  // `cur` points into the local `whole`, so the result is copied out on return.
  Value* cur = &whole;
  for (const auto& seg : p.subPath) {
    cur = Step(*cur, seg);
    if (!cur) return Value();
  }
  return *cur;
}

bool WriteWatch(const WatchPath& p, const Value& value, std::string& error) {
  if (p.kind == WatchPath::Kind::TimeScale || p.kind == WatchPath::Kind::FixedDeltaTime) {
    JsonReader reader(p.text);
    float f = 0;
    if (!reader.Float(value, f)) {
      error = reader.error();
      return false;
    }
    // Refused here with the setting's own message, as `vesk check` refuses it.
    if (p.kind == WatchPath::Kind::TimeScale) {
      // The check comes before the setter, so a refused number leaves the running time settings as
      // they were.
      if (!CheckTimeScale(static_cast<double>(f), error)) return false;
      Time::SetTimeScale(f);
    } else {
      if (!CheckFixedDeltaTime(static_cast<double>(f), error)) return false;
      Time::SetFixedDeltaTime(f);
    }
    return true;
  }
  // What is left besides members is the time, the scene name and the object count, which can only
  // be read.
  if (p.kind != WatchPath::Kind::Member) {
    error = p.text + " cannot be set";
    return false;
  }
  ResolvedMember r;
  if (!ResolveMember(p, r)) {
    error = p.text + " resolves to nothing in scene \"" + World::Current()->activeScene().name() + "\"";
    return false;
  }
  return WriteMember(r, p.subPath, value, p.text, error);
}

Value ReadMember(const ResolvedMember& r) {
  return ReadWhole(r);
}

bool WriteMember(const ResolvedMember& r, const std::vector<std::string>& subPath, const Value& value,
                 const std::string& label, std::string& error) {
  // A sub-step write is read, patch, write back: setting y to 5 on [1, 2, 3] makes the copy [1, 5,
  // 3], and all of it goes through the setter or the field conversion. With no sub-steps, `value`
  // replaces the whole member.
  Value whole = ReadWhole(r);
  Value next = value;
  if (!subPath.empty()) {
    Value* cur = &whole;
    for (const auto& seg : subPath) {
      cur = Step(*cur, seg);
      if (!cur) {
        error = label + ": no such part of the value";
        return false;
      }
    }
    *cur = value;
    next = whole;
  }
  RunReadContext ctx(label);
  if (r.activeSelf) {
    if (!next.isBool()) {
      error = label + ": expected true or false, got " + next.Describe();
      return false;
    }
    r.object->SetActive(next.asBool());
    return true;
  }
  bool ok;
  if (r.field && r.field->setOnlyInFiles) {
    error = label + " is read when the scene builds the component and cannot be set on a running one";
    return false;
  } else if (r.field && r.field->set) {
    // Through the component's setter, so what it drives takes the value now.
    ok = r.field->set(*r.component, next, ctx);
  } else if (r.field) {
    // A value outside the field's limits is refused and the field keeps what it held.
    const TypeDesc& d = *r.field->type;
    void* at = r.field->access(r.component);
    // The old value is kept because the new one is written into the component's memory first and
    // only then measured against the limits there. A failed conversion skips the limit check and
    // is rolled back the same way.
    const Value before = d.toValue(d, at);
    ok = d.fromValue(d, at, next, ctx) && CheckFieldLimits(*r.field, at, ctx);
    if (!ok) {
      // The rollback uses its own context, so `ctx` still carries the error that caused the
      // refusal for the report below.
      RunReadContext restore(label);
      d.fromValue(d, at, before, restore);
    }
  } else if (r.property->set) {
    ok = r.property->set(*r.component, next, ctx);
  } else {
    error = label + " is read-only";
    return false;
  }
  if (!ok) {
    error = ctx.error();
    return false;
  }
  // The next query sees a collider or body the write moved, without waiting for a physics step.
  Physics::SyncTransforms();
  return true;
}

// Takes the times from the clock at the moment of the call, so it has to run before the next frame
// advances it. `values` is taken by value and moved into the line.
std::string TraceLine(long frameNumber, const std::string& sceneName, Value values,
                      const std::vector<LogEntry>& frameLog) {
  Value line = Value::MakeObject();
  line.Set("frame", Value(static_cast<double>(frameNumber)));
  line.Set("time", Value(Time::timeAsDouble()));
  line.Set("unscaledTime", Value(static_cast<double>(Time::unscaledTime())));
  line.Set("timeScale", Value(Time::timeScale()));
  line.Set("scene", Value(sceneName));
  line.Set("values", std::move(values));
  // The log array is written even when the frame logged nothing, so each line has the same keys.
  Value log = Value::MakeArray();
  for (const auto& entry : frameLog) {
    Value item = Value::MakeObject();
    item.Set("level", Value(Log::LevelName(entry.level)));
    item.Set("text", Value(entry.text));
    log.Push(std::move(item));
  }
  line.Set("log", std::move(log));
  return line.ToJson();
}

}  // namespace vesk
