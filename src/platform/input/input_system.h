#pragma once
// The input step of the frame: polls the current device once per frame,
// keeps this frame's and the previous frame's state, and works out from them
// the virtual buttons and axes of the bindings, the key edges and the frame's
// pointer events. The Input facade reads it for the current world.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/subsystem.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_device.h"
#include "platform/input/input_state.h"
#include "platform/input/pointer_event.h"

namespace vesk {

class ScriptedInputDevice;
class InputName;

class InputSystem : public Subsystem {
 public:
  /// Starts with a ScriptedInputDevice and no bindings loaded yet.
  InputSystem();
  ~InputSystem() override;

  /// The input system of World::Current(), or null when there is no world.
  static InputSystem* Current();

  /// Frame step 4: polls the device and computes this frame's values and edges.
  void PollInput(float unscaledDt) override;

  /// The device polled each frame.
  InputDevice& device() { return *device_; }
  /// The current device when it is the scripted one (the default), else null.
  ScriptedInputDevice* scripted() { return scripted_; }
  /// Replaces the device from the next poll on; null goes back to a fresh scripted device.
  void SetDevice(std::unique_ptr<InputDevice> device);

  /// Loads bindings from a file, replacing the current ones. Each problem is logged as an error
  /// naming the file and JSON path; valid entries are used anyway. True when the file was clean.
  bool LoadBindings(const std::string& path);
  /// Takes bindings already read from the file at `path` (and found clean), as LoadBindings would.
  void UseBindingsFrom(const std::string& path, InputBindings bindings);
  /// Replaces the bindings with ones built in code.
  void SetBindings(InputBindings bindings);
  /// The bindings in use (assets/input.json is loaded on first use when it exists).
  const InputBindings& bindings();
  /// The bindings as the file (or the code that set them) gave them, before the player's settings.
  const InputBindings& defaultBindings();
  /// Puts the player's own bindings (rebound keys, scaled sensitivities) in place of the ones in use,
  /// keeping the defaults; messages about unknown names still name the file.
  void SetPlayerBindings(InputBindings bindings);

  /// This frame's device state (after the frame's poll).
  const InputState& state() const { return current_; }
  /// The previous frame's device state.
  const InputState& previousState() const { return previous_; }
  /// This frame's pointer transitions for the UI: fingers by id, the left mouse button as id −1
  /// (as finger 0 while touches are simulated with the mouse), in the order they happened.
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  /// The touches of this frame, including the mouse's while touches are simulated with it.
  const std::vector<Touch>& touches() const { return touches_; }

  /// When true, the left mouse button acts as finger 0 (phone mode on a desktop) instead of pointer −1.
  bool simulateTouchesWithMouse() const { return simulateTouches_; }
  /// Sets simulateTouchesWithMouse; takes effect at the next poll.
  void SetSimulateTouchesWithMouse(bool on) { simulateTouches_ = on; }

  /// A virtual button is held (any of its entries, or the script's override).
  bool GetButton(std::string_view name);
  /// A virtual button went down in this frame's input step.
  bool GetButtonDown(std::string_view name);
  /// A virtual button came up in this frame's input step.
  bool GetButtonUp(std::string_view name);
  /// Smoothed value of a virtual axis (the entry of largest magnitude).
  float GetAxis(std::string_view name);
  /// Unsmoothed value of a virtual axis: −1, 0, 1 for keys; mouse and pad as GetAxis.
  float GetAxisRaw(std::string_view name);
  /// Whether a name is bound (or given by the script); never logs.
  bool HasVirtual(std::string_view name);
  /// The same reads through a resolved name (see InputName).
  bool GetButton(const InputName& name);
  bool GetButtonDown(const InputName& name);
  bool GetButtonUp(const InputName& name);
  float GetAxis(const InputName& name);
  float GetAxisRaw(const InputName& name);

  /// Key, mouse button or game-pad button held this frame.
  bool GetKey(KeyCode key) const { return current_.GetKey(key); }
  /// Went down in this frame's input step.
  bool GetKeyDown(KeyCode key) const { return current_.GetKey(key) && !previous_.GetKey(key); }
  /// Came up in this frame's input step.
  bool GetKeyUp(KeyCode key) const { return !current_.GetKey(key) && previous_.GetKey(key); }
  /// Key held, by name ("Escape", "1"); an unknown name logs an error once and reads false.
  bool GetKey(std::string_view keyName);
  /// Key went down this frame, by name; unknown names as GetKey.
  bool GetKeyDown(std::string_view keyName);
  /// Key came up this frame, by name; unknown names as GetKey.
  bool GetKeyUp(std::string_view keyName);
  /// Any key, mouse button or game-pad button held.
  bool anyKey() const { return current_.AnyKey(); }
  /// Any key, mouse button or game-pad button went down this frame.
  bool anyKeyDown() const;

  /// Shakes the pads by `strength` 0..1 for `seconds`, unless the player turned rumble off.
  void Rumble(float strength, float seconds);
  void SetRumbleEnabled(bool on) { rumbleEnabled_ = on; }
  bool rumbleEnabled() const { return rumbleEnabled_; }

  /// Lets every smoothed axis drop to 0 at once (after a menu, a respawn).
  void ResetInputAxes();

 private:
  struct Virtual {
    std::vector<size_t> entries;  // indices into bindings_.axes
    bool held = false, wasHeld = false;
    float axis = 0, axisRaw = 0;
  };
  void EnsureBindings();
  void RebuildNames();
  Virtual* Lookup(std::string_view name);
  Virtual* Lookup(const InputName& name);
  std::optional<KeyCode> LookupKey(std::string_view keyName);
  void UpdateVirtuals(float dt);
  void BuildPointerEvents();

  std::unique_ptr<InputDevice> device_;
  ScriptedInputDevice* scripted_ = nullptr;
  InputBindings bindings_, defaults_;
  bool bindingsLoaded_ = false;
  std::string bindingsSource_;  // file the bindings came from, empty when built in code
  struct EntryValue {
    float smoothed = 0;  // keyboard entries: the value moving toward the keys' target
    float axis = 0, raw = 0;
    bool held = false;
  };
  std::vector<EntryValue> entryValues_;  // per binding entry, this frame
  std::map<std::string, Virtual, std::less<>> names_;
  /// names_ entries by InputName id, filled on first use (null: not looked up yet, or unknown).
  std::vector<Virtual*> byId_;
  std::set<std::string, std::less<>> reported_;
  InputState current_, previous_;
  std::vector<PointerEvent> pointerEvents_;
  std::vector<Touch> touches_;
  bool simulateTouches_ = false;
  bool rumbleEnabled_ = true;
};

}  // namespace vesk
