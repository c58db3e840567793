#include "platform/input/input_system.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/asset.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_device.h"
#include "platform/math/mathf.h"

namespace vesk {
namespace {

// Cache for the facade, which asks on every call: World::GetSubsystem walks
// the subsystem list with dynamic_cast.
World* g_cachedWorld = nullptr;
InputSystem* g_cachedSystem = nullptr;

[[maybe_unused]] const bool g_registered = [] {
  SubsystemRegistry::Register(50, [] { return std::make_unique<InputSystem>(); });
  return true;
}();

/// Real seconds the mouse motion is reported per.
constexpr float kMotionRateSeconds = 1.0f / 60.0f;

// Turns one frame's mouse motion into the motion per kMotionRateSeconds. The
// frame's length is capped as the game's frame time is, so a long hitch
// does not shrink the turn the hand made during it below what the game
// shows; a frame without time is taken as a 60 Hz frame.
float MotionRateFactor(float unscaledDt) {
  const float dt = Mathf::Min(unscaledDt, Time::maximumDeltaTime());
  return dt > 0 ? kMotionRateSeconds / dt : 1.0f;
}

float ApplyDeadZone(float v, float deadZone) {
  float m = std::fabs(v);
  if (m <= deadZone) return 0;
  // Rescaled past the dead zone, so a stick moves smoothly off 0 instead of jumping.
  return std::copysign((m - deadZone) / (1 - deadZone), v);
}

bool Pressed(const InputState& s, const std::vector<KeyCode>& keys) {
  for (KeyCode k : keys)
    if (s.GetKey(k)) return true;
  return false;
}

}  // namespace

InputSystem::InputSystem() {
  SetDevice(nullptr);
}

InputSystem::~InputSystem() {
  if (g_cachedSystem == this) g_cachedSystem = nullptr, g_cachedWorld = nullptr;
}

InputSystem* InputSystem::Current() {
  World* w = World::Current();
  if (!w) return nullptr;
  if (w != g_cachedWorld || !g_cachedSystem) {
    g_cachedSystem = w->GetSubsystem<InputSystem>();
    g_cachedWorld = g_cachedSystem ? w : nullptr;
  }
  return g_cachedSystem;
}

void InputSystem::SetDevice(std::unique_ptr<InputDevice> device) {
  if (!device) {
    auto scripted = std::make_unique<ScriptedInputDevice>();
    scripted_ = scripted.get();
    device_ = std::move(scripted);
    return;
  }
  scripted_ = dynamic_cast<ScriptedInputDevice*>(device.get());
  device_ = std::move(device);
}

// ---- bindings ----

void InputSystem::EnsureBindings() {
  if (bindingsLoaded_) return;
  bindingsLoaded_ = true;
  const std::string path = Assets::FullPath("input.json");
  std::error_code ec;
  if (std::filesystem::exists(path, ec))
    LoadBindings(path);
  else
    RebuildNames();
}

bool InputSystem::LoadBindings(const std::string& path) {
  InputBindings loaded;
  std::vector<std::string> errors;
  bool clean = InputBindings::Load(path, loaded, errors);
  for (const std::string& e : errors) Log::Error(e);
  UseBindingsFrom(path, std::move(loaded));
  return clean;
}

void InputSystem::UseBindingsFrom(const std::string& path, InputBindings bindings) {
  SetBindings(std::move(bindings));
  bindingsSource_ = path;
}

void InputSystem::SetBindings(InputBindings bindings) {
  bindingsLoaded_ = true;
  defaults_ = bindings;
  bindings_ = std::move(bindings);
  bindingsSource_.clear();
  RebuildNames();
}

void InputSystem::Rumble(float strength, float seconds) {
  if (!rumbleEnabled_ || !(strength > 0) || !(seconds > 0)) return;
  device_->Rumble(std::min(strength, 1.0f), std::min(seconds, 2.0f));
}

const InputBindings& InputSystem::defaultBindings() {
  EnsureBindings();
  return defaults_;
}

void InputSystem::SetPlayerBindings(InputBindings bindings) {
  EnsureBindings();
  bindings_ = std::move(bindings);
  RebuildNames();
}

const InputBindings& InputSystem::bindings() {
  EnsureBindings();
  return bindings_;
}

void InputSystem::RebuildNames() {
  names_.clear();
  byId_.clear();
  reported_.clear();
  entryValues_.assign(bindings_.axes.size(), EntryValue{});
  for (size_t i = 0; i < bindings_.axes.size(); ++i) {
    const std::string& n = bindings_.axes[i].name;
    auto it = names_.find(n);
    if (it == names_.end()) it = names_.emplace(n, Virtual{}).first;
    it->second.entries.push_back(i);
  }
  for (const auto& [name, held] : current_.virtualButtons) names_.try_emplace(name);
  for (const auto& [name, value] : current_.virtualAxes) names_.try_emplace(name);
  // Held states start from this frame's keys, so new bindings give no edges on their own.
  UpdateVirtuals(0);
  for (auto& [name, v] : names_) v.wasHeld = v.held;
}

// ---- the frame ----

void InputSystem::PollInput(float unscaledDt) {
  EnsureBindings();
  // This frame starts from an empty state; its finger lists and a script's named buttons and
  // axes keep the room they had two frames ago, so a held finger or axis costs no allocation.
  std::swap(previous_, current_);
  std::vector<Touch> touches = std::move(current_.touches);
  std::vector<PointerEvent> touchEvents = std::move(current_.touchEvents);
  NamedValues<bool> virtualButtons = std::move(current_.virtualButtons);
  NamedValues<float> virtualAxes = std::move(current_.virtualAxes);
  current_ = InputState();
  touches.clear();
  touchEvents.clear();
  virtualButtons.clear();
  virtualAxes.clear();
  current_.touches = std::move(touches);
  current_.touchEvents = std::move(touchEvents);
  current_.virtualButtons = std::move(virtualButtons);
  current_.virtualAxes = std::move(virtualAxes);
  device_->Poll(current_);
  // A script's names join the known names the first time they show up.
  for (const auto& [name, held] : current_.virtualButtons) names_.try_emplace(name);
  for (const auto& [name, value] : current_.virtualAxes) names_.try_emplace(name);
  for (auto& [name, v] : names_) v.wasHeld = v.held;
  float dt = std::isfinite(unscaledDt) && unscaledDt > 0 ? unscaledDt : 0.0f;
  UpdateVirtuals(dt);
  BuildPointerEvents();
}

void InputSystem::UpdateVirtuals(float dt) {
  const InputState& s = current_;
  // Each entry first; keyboard entries carry their smoothed value from frame to frame.
  for (size_t i = 0; i < bindings_.axes.size(); ++i) {
    const InputAxis& a = bindings_.axes[i];
    EntryValue& out = entryValues_[i];
    float value = 0;
    out.held = false;
    switch (a.type) {
      case InputAxisType::Button: {
        out.held = Pressed(s, a.positive);
        float target = (out.held ? 1.0f : 0.0f) - (Pressed(s, a.negative) ? 1.0f : 0.0f);
        float& v = out.smoothed;
        if (target != 0) {
          if (a.snap && v * target < 0) v = 0;
          v = Mathf::MoveTowards(v, target, a.sensitivity * dt);
        } else {
          v = Mathf::MoveTowards(v, 0, a.gravity * dt);
        }
        value = std::fabs(v) < a.deadZone ? 0.0f : v;
        out.raw = target;
        break;
      }
      case InputAxisType::MouseMotion: {
        float m = a.mouseAxis == MouseAxis::X   ? s.mouseDelta.x
                  : a.mouseAxis == MouseAxis::Y ? s.mouseDelta.y
                                                : s.scrollDelta.y;
        // Motion is a rate, pixels per 1/60 s of real time: the camera turns
        // it by the frame time, and a motion per frame would then turn three
        // times faster at 20 Hz than at 60 Hz for the same hand speed. The
        // wheel's notches stay a count.
        if (a.mouseAxis != MouseAxis::Wheel) m *= MotionRateFactor(dt);
        value = m * a.sensitivity;
        if (std::fabs(value) < a.deadZone) value = 0;
        out.raw = value;
        break;
      }
      case InputAxisType::GamepadAxis:
        value = ApplyDeadZone(s.gamepadAxes[static_cast<size_t>(a.gamepadAxis)], a.deadZone) * a.sensitivity;
        out.raw = value;
        break;
    }
    if (a.invert) {
      value = -value;
      out.raw = -out.raw;
    }
    out.axis = value;
  }
  for (auto& [name, v] : names_) {
    float axis = 0, axisRaw = 0;
    bool held = false;
    // Sources sharing a name: the strongest axis wins, any held button holds.
    auto offer = [&](float value, float rawValue) {
      if (std::fabs(value) > std::fabs(axis)) axis = value;
      if (std::fabs(rawValue) > std::fabs(axisRaw)) axisRaw = rawValue;
    };
    for (size_t i : v.entries) {
      offer(entryValues_[i].axis, entryValues_[i].raw);
      held = held || entryValues_[i].held;
    }
    if (const float* value = s.virtualAxes.Find(name)) offer(*value, *value);
    if (const bool* on = s.virtualButtons.Find(name)) held = held || *on;
    v.axis = axis;
    v.axisRaw = axisRaw;
    v.held = held;
  }
}

void InputSystem::BuildPointerEvents() {
  pointerEvents_ = current_.touchEvents;
  touches_ = current_.touches;
  const bool held = current_.mouseButtons.test(0), wasHeld = previous_.mouseButtons.test(0);
  const Vector2 pos = current_.mousePosition;
  const Vector2 delta(pos.x - previous_.mousePosition.x, pos.y - previous_.mousePosition.y);
  const bool moved = delta.x != 0 || delta.y != 0;
  const int id = simulateTouches_ ? 0 : -1;
  if (held && !wasHeld)
    pointerEvents_.push_back(PointerEvent{id, PointerPhase::Down, pos, Vector2()});
  else if (held && moved)
    pointerEvents_.push_back(PointerEvent{id, PointerPhase::Move, pos, delta});
  else if (!held && wasHeld)
    pointerEvents_.push_back(PointerEvent{id, PointerPhase::Up, pos, delta});
  if (!simulateTouches_ || (!held && !wasHeld)) return;
  Touch t;
  t.fingerId = 0;
  t.position = pos;
  if (held && !wasHeld) {
    t.phase = TouchPhase::Began;
  } else {
    t.deltaPosition = delta;
    t.phase = !held ? TouchPhase::Ended : moved ? TouchPhase::Moved : TouchPhase::Stationary;
  }
  touches_.push_back(t);
}

// ---- queries ----

InputSystem::Virtual* InputSystem::Lookup(std::string_view name) {
  EnsureBindings();
  if (auto it = names_.find(name); it != names_.end()) return &it->second;
  if (reported_.insert(std::string(name)).second) {
    const std::string where = bindingsSource_.empty() ? "the bindings set in code" : bindingsSource_;
    Log::Error("Input: no virtual button or axis named \"" + std::string(name) + "\" in " + where +
               "; it reads 0/false");
  }
  return nullptr;
}

InputSystem::Virtual* InputSystem::Lookup(const InputName& name) {
  const auto id = static_cast<size_t>(name.id());
  if (id < byId_.size() && byId_[id]) return byId_[id];
  // Entries of names_ stay put until the bindings are replaced (which empties byId_).
  Virtual* v = Lookup(name.name());
  if (v) {
    if (id >= byId_.size()) byId_.resize(id + 1, nullptr);
    byId_[id] = v;
  }
  return v;
}

bool InputSystem::GetButton(const InputName& name) {
  Virtual* v = Lookup(name);
  return v && v->held;
}

bool InputSystem::GetButtonDown(const InputName& name) {
  Virtual* v = Lookup(name);
  return v && v->held && !v->wasHeld;
}

bool InputSystem::GetButtonUp(const InputName& name) {
  Virtual* v = Lookup(name);
  return v && !v->held && v->wasHeld;
}

float InputSystem::GetAxis(const InputName& name) {
  Virtual* v = Lookup(name);
  return v ? v->axis : 0.0f;
}

float InputSystem::GetAxisRaw(const InputName& name) {
  Virtual* v = Lookup(name);
  return v ? v->axisRaw : 0.0f;
}

bool InputSystem::HasVirtual(std::string_view name) {
  EnsureBindings();
  return names_.find(name) != names_.end();
}

bool InputSystem::GetButton(std::string_view name) {
  Virtual* v = Lookup(name);
  return v && v->held;
}

bool InputSystem::GetButtonDown(std::string_view name) {
  Virtual* v = Lookup(name);
  return v && v->held && !v->wasHeld;
}

bool InputSystem::GetButtonUp(std::string_view name) {
  Virtual* v = Lookup(name);
  return v && !v->held && v->wasHeld;
}

float InputSystem::GetAxis(std::string_view name) {
  Virtual* v = Lookup(name);
  return v ? v->axis : 0.0f;
}

float InputSystem::GetAxisRaw(std::string_view name) {
  Virtual* v = Lookup(name);
  return v ? v->axisRaw : 0.0f;
}

std::optional<KeyCode> InputSystem::LookupKey(std::string_view keyName) {
  auto key = KeyCodeFromName(keyName);
  if (key && *key != KeyCode::None) return key;
  if (reported_.insert("key:" + std::string(keyName)).second)
    Log::Error("Input: unknown key name \"" + std::string(keyName) + "\"; it reads false");
  return std::nullopt;
}

bool InputSystem::GetKey(std::string_view keyName) {
  auto k = LookupKey(keyName);
  return k && GetKey(*k);
}

bool InputSystem::GetKeyDown(std::string_view keyName) {
  auto k = LookupKey(keyName);
  return k && GetKeyDown(*k);
}

bool InputSystem::GetKeyUp(std::string_view keyName) {
  auto k = LookupKey(keyName);
  return k && GetKeyUp(*k);
}

bool InputSystem::anyKeyDown() const {
  return (current_.keys & ~previous_.keys).any() || (current_.mouseButtons & ~previous_.mouseButtons).any() ||
         (current_.gamepadButtons & ~previous_.gamepadButtons).any();
}

void InputSystem::ResetInputAxes() {
  for (EntryValue& e : entryValues_) e.smoothed = e.axis = e.raw = 0;
  for (auto& [name, v] : names_) v.axis = v.axisRaw = 0;
}

}  // namespace vesk
