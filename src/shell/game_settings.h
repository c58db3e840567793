#pragma once
// The player's settings: look sensitivity (mouse, touch drag and pad stick,
// each in percent of the game's own value), invert Y, the volumes, fullscreen,
// the render resolution, the language, pad rumble and the rebound controls.
// They live in the preferences under keys of their own ("Settings..."), are
// read and checked at every scene start and put into effect there and at
// once whenever the settings screen changes one.
#include <string>
#include <vector>

namespace vesk {

class InputBindings;

/// One rebindable control: a key of a button entry (its positive or negative list) or the stick or
/// trigger of a pad-axis entry, of one virtual input of assets/input.json.
struct BindingSlot {
  std::string name;  ///< the virtual input ("Jump", "Horizontal")
  int slot = 0;      ///< its number among the virtual input's controls, in file order
  size_t entry = 0;  ///< index of the entry in the bindings
  bool negative = false;
  size_t index = 0;      ///< index in the entry's positive or negative list
  bool padAxis = false;  ///< a stick or trigger (takes only pad axes)
  int defaultCode = -1;
  /// The preference key: "SettingsBind.<name>.<slot>".
  std::string key() const { return "SettingsBind." + name + "." + std::to_string(slot); }
  /// Slots of the helicopter's controls share keys with the ones on foot without a clash.
  bool helicopter() const { return name.rfind("Heli", 0) == 0; }
};

/// Every rebindable control of `bindings`, names in file order, their controls in file order
/// (positive keys, then negative ones, entry by entry); mouse motion is not rebindable.
std::vector<BindingSlot> BindingSlots(const InputBindings& bindings);

struct GameSettings {
  static constexpr int kMinSensitivity = 10, kMaxSensitivity = 300;
  static constexpr int kMinResolution = 25, kMaxResolution = 100;

  int lookSensitivity = 100;   ///< "SettingsLookSensitivity", percent of the mouse's sensitivity
  int touchSensitivity = 100;  ///< "SettingsTouchSensitivity", percent of the camera's drag speed
  int padSensitivity = 100;    ///< "SettingsPadSensitivity", percent of the pad stick's sensitivity
  bool invertY = false;        ///< "SettingsInvertY"
  int masterVolume = 100;      ///< "SettingsMasterVolume", 0..100
  int effectsVolume = 100;     ///< "SettingsEffectsVolume"
  int ambientVolume = 100;     ///< "SettingsAmbientVolume"
  int fullscreen = -1;         ///< "SettingsFullscreen" 0/1; -1 (absent): as the game was started
  bool rumble = true;          ///< "SettingsRumble"
  int resolutionPercent = 0;   ///< "SettingsResolutionPercent" 25..100; 0 (absent): the scene's quality
  std::vector<BindingSlot> slots;
  std::vector<int> codes;  ///< the control in use per slot (binding codes, platform/input/binding_code.h)

  /// Reads the preferences (slots from the default bindings). A stored value out of range gives the
  /// default and one warning naming the key (once per run).
  static GameSettings Load();
  /// Writes every setting that differs from what is stored (keys of settings never changed stay absent).
  void Save() const;
  /// Puts everything into effect: bindings, volumes, screen.
  void Apply() const;
  /// The bindings the settings make of `defaults`: rebound controls, scaled look sensitivities, invert Y.
  InputBindings MakeBindings(const InputBindings& defaults) const;

  /// Gives slot `i` the control `code`; when another slot of the same group already has it, that one takes
  /// slot i's old control. The index of the slot swapped with, or -1.
  int Rebind(size_t i, int code);
  /// Every control back to the file's.
  void ResetBindings();
  /// The control's name as the settings screen shows it ("Space", "Pad A", "Left stick X").
  static std::string CodeLabel(int code);
};

/// The resolution line the game writes whenever it sets the render resolution.
void LogResolution(int width, int height);

}  // namespace vesk
