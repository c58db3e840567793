/*
 * Holds the player's settings between the stored preferences and the running engine. Load reads
 * and checks the preferences, Rebind and ResetBindings edit the key codes in memory, Save writes
 * the values back, and Apply hands them to input, audio and screen. Saving and applying are
 * separate steps, and neither calls the other. The slots list and the codes list run in parallel:
 * codes[i] is the current code of slots[i], and the slots themselves are positions inside the
 * default bindings.
 */
#include "shell/game_settings.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/audio/audio_subsystem.h"
#include "platform/core/engine_context.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/binding_code.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/io/prefs.h"

namespace vesk {
namespace {

// What this run has already warned about, so a bad value is named once, not at every scene start.
struct SettingsRun {
  // Preference keys already reported; ReadInt and Load share this set through the engine context.
  std::set<std::string> warned;
};

// A value outside lo..hi is replaced by the fallback, not clamped: a stored master volume of 150
// reads as 100. The preference itself is left as it is.
int ReadInt(const std::string& key, int fallback, int lo, int hi) {
  if (!Prefs::HasKey(key)) return fallback;
  const int v = Prefs::GetInt(key);
  if (v >= lo && v <= hi) return v;
  if (EngineContext::Current().Get<SettingsRun>().warned.insert(key).second)
    Log::Warning("Settings: the preference \"" + key + "\" holds " + std::to_string(v) + ", outside " +
                 std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(fallback));
  return fallback;
}

// A pad axis slot accepts only axis codes, and every other slot only key or button codes.
bool CodeFits(const BindingSlot& s, int code) {
  return s.padAxis ? BindingAxis(code).has_value() : BindingKey(code).has_value();
}

// An existing key is rewritten only when its value differs. A missing key is created only for a
// value other than the default, or when storeDefault is set. So volume 100 with no key writes
// nothing, while going from a stored 80 back to 100 writes 100.
void Store(const std::string& key, int value, bool storeDefault, int defaultValue) {
  if (Prefs::HasKey(key) ? Prefs::GetInt(key) != value : (storeDefault || value != defaultValue))
    Prefs::SetInt(key, value);
}

const char* PadButtonLabelFa(int sdlButton) {
  // Indexed by the button number, so the order matters, and the bound of 20 below must match the
  // number of entries. PadButtonLabel keeps an English table in the same order.
  static const char* const kNames[] = {"دسته A",
                                       "دسته B",
                                       "دسته X",
                                       "دسته Y",
                                       "دسته Back",
                                       "دسته Guide",
                                       "دسته Start",
                                       "استیک چپ (فشار)",
                                       "استیک راست (فشار)",
                                       "دکمه‌ی شانه‌ی چپ",
                                       "دکمه‌ی شانه‌ی راست",
                                       "صلیبی بالا",
                                       "صلیبی پایین",
                                       "صلیبی چپ",
                                       "صلیبی راست",
                                       "دسته Misc",
                                       "دسته پدال 1",
                                       "دسته پدال 2",
                                       "دسته پدال 3",
                                       "دسته پدال 4"};
  return sdlButton >= 0 && sdlButton < 20 ? kNames[sdlButton] : "دسته ?";
}

const char* PadButtonLabel(int sdlButton) {
  if (Prefs::GetInt("Lang") == 0) return PadButtonLabelFa(sdlButton);
  static const char* const kNames[] = {"Pad A",
                                       "Pad B",
                                       "Pad X",
                                       "Pad Y",
                                       "Pad Back",
                                       "Pad Guide",
                                       "Pad Start",
                                       "Pad left stick",
                                       "Pad right stick",
                                       "Pad left bumper",
                                       "Pad right bumper",
                                       "Pad d-pad up",
                                       "Pad d-pad down",
                                       "Pad d-pad left",
                                       "Pad d-pad right",
                                       "Pad misc",
                                       "Pad paddle 1",
                                       "Pad paddle 2",
                                       "Pad paddle 3",
                                       "Pad paddle 4"};
  return sdlButton >= 0 && sdlButton < 20 ? kNames[sdlButton] : "Pad ?";
}

}  // namespace

// Groups the slots by input name, in order of first appearance, and numbers them across all
// entries of that name. A button entry with two positive keys and one negative key gives slots 0
// and 1 (positive, index 0 and 1) and slot 2 (negative, index 0). Mouse motion entries give no
// slot.
std::vector<BindingSlot> BindingSlots(const InputBindings& bindings) {
  std::vector<std::string> names;
  for (const InputAxis& a : bindings.axes)
    if (std::find(names.begin(), names.end(), a.name) == names.end()) names.push_back(a.name);
  std::vector<BindingSlot> out;
  for (const std::string& name : names) {
    int slot = 0;
    for (size_t e = 0; e < bindings.axes.size(); ++e) {
      const InputAxis& a = bindings.axes[e];
      if (a.name != name) continue;
      if (a.type == InputAxisType::GamepadAxis) {
        out.push_back({name, slot++, e, false, 0, true, BindingCode(a.gamepadAxis)});
      } else if (a.type == InputAxisType::Button) {
        for (size_t i = 0; i < a.positive.size(); ++i)
          out.push_back({name, slot++, e, false, i, false, BindingCode(a.positive[i])});
        for (size_t i = 0; i < a.negative.size(); ++i)
          out.push_back({name, slot++, e, true, i, false, BindingCode(a.negative[i])});
      }
    }
  }
  return out;
}

GameSettings GameSettings::Load() {
  GameSettings s;
  s.lookSensitivity = ReadInt("SettingsLookSensitivity", 100, kMinSensitivity, kMaxSensitivity);
  s.touchSensitivity = ReadInt("SettingsTouchSensitivity", 100, kMinSensitivity, kMaxSensitivity);
  s.padSensitivity = ReadInt("SettingsPadSensitivity", 100, kMinSensitivity, kMaxSensitivity);
  s.invertY = ReadInt("SettingsInvertY", 0, 0, 1) == 1;
  s.masterVolume = ReadInt("SettingsMasterVolume", 100, 0, 100);
  s.effectsVolume = ReadInt("SettingsEffectsVolume", 100, 0, 100);
  s.ambientVolume = ReadInt("SettingsAmbientVolume", 100, 0, 100);
  // The fallback -1 lies outside the accepted range on purpose: it means no choice is stored, and
  // Save and Apply test for it.
  s.fullscreen = ReadInt("SettingsFullscreen", -1, 0, 1);
  s.rumble = ReadInt("SettingsRumble", 1, 0, 1) == 1;
  s.resolutionPercent = ReadInt("SettingsResolutionPercent", 0, kMinResolution, kMaxResolution);
  // Slots come from the default bindings, not the player's, because MakeBindings later uses their
  // positions on a copy of those defaults. Without an input system both lists stay empty.
  if (InputSystem* input = InputSystem::Current()) s.slots = BindingSlots(input->defaultBindings());
  s.codes.reserve(s.slots.size());
  for (const BindingSlot& slot : s.slots) {
    const std::string key = slot.key();
    int code = slot.defaultCode;
    if (Prefs::HasKey(key)) {
      const int stored = Prefs::GetInt(key);
      if (CodeFits(slot, stored))
        code = stored;
      else if (EngineContext::Current().Get<SettingsRun>().warned.insert(key).second)
        Log::Warning("Settings: the preference \"" + key + "\" holds " + std::to_string(stored) +
                     ", which is not " + (slot.padAxis ? "a pad stick or trigger" : "a key or button") +
                     " (docs/input-format.md); using the default " + CodeLabel(slot.defaultCode));
    }
    // Exactly one code is added per slot, even after a bad preference, which keeps the two lists
    // aligned.
    s.codes.push_back(code);
  }
  return s;
}

void GameSettings::Save() const {
  Store("SettingsLookSensitivity", lookSensitivity, false, 100);
  Store("SettingsTouchSensitivity", touchSensitivity, false, 100);
  Store("SettingsPadSensitivity", padSensitivity, false, 100);
  Store("SettingsInvertY", invertY ? 1 : 0, false, 0);
  Store("SettingsMasterVolume", masterVolume, false, 100);
  Store("SettingsEffectsVolume", effectsVolume, false, 100);
  Store("SettingsAmbientVolume", ambientVolume, false, 100);
  // A chosen 0 must be stored too, since a missing key would load as -1, no choice.
  if (fullscreen >= 0) Store("SettingsFullscreen", fullscreen, true, 0);
  Store("SettingsRumble", rumble ? 1 : 0, false, 1);
  // Here 100 is stored explicitly because a missing key loads as 0, meaning no chosen resolution.
  if (resolutionPercent > 0)
    Store("SettingsResolutionPercent", resolutionPercent, true, 100);
  else
    Prefs::DeleteKey("SettingsResolutionPercent");
  for (size_t i = 0; i < slots.size() && i < codes.size(); ++i) {
    // Default codes leave no key behind, so such a slot follows the default bindings if those
    // change. Other codes are stored whatever their value.
    if (codes[i] == slots[i].defaultCode)
      Prefs::DeleteKey(slots[i].key());
    else
      Store(slots[i].key(), codes[i], true, 0);
  }
}

// The defaults passed in must be the bindings the slots were built from, since entry and index are
// positions in them. A slot that no longer fits, or a code that does not convert, leaves the
// default in place.
InputBindings GameSettings::MakeBindings(const InputBindings& defaults) const {
  InputBindings b = defaults;
  for (size_t i = 0; i < slots.size() && i < codes.size(); ++i) {
    const BindingSlot& s = slots[i];
    if (s.entry >= b.axes.size()) continue;
    InputAxis& a = b.axes[s.entry];
    if (s.padAxis) {
      if (auto axis = BindingAxis(codes[i])) a.gamepadAxis = *axis;
    } else if (auto key = BindingKey(codes[i])) {
      auto& list = s.negative ? a.negative : a.positive;
      if (s.index < list.size()) list[s.index] = *key;
    }
  }
  // Percentages multiply the default sensitivity, so 100 changes nothing. Starting from the
  // defaults on each call keeps repeated calls from compounding.
  for (InputAxis& a : b.axes) {
    if (a.name != "Mouse X" && a.name != "Mouse Y") continue;
    if (a.type == InputAxisType::MouseMotion) a.sensitivity *= static_cast<float>(lookSensitivity) / 100.0f;
    if (a.type == InputAxisType::GamepadAxis) a.sensitivity *= static_cast<float>(padSensitivity) / 100.0f;
    // Flips the flag instead of setting it, so an entry inverted by default turns upright.
    if (a.name == "Mouse Y" && invertY) a.invert = !a.invert;
  }
  return b;
}

void GameSettings::Apply() const {
  if (InputSystem* input = InputSystem::Current()) {
    input->SetPlayerBindings(MakeBindings(input->defaultBindings()));
    input->SetRumbleEnabled(rumble);
  }
  if (AudioSubsystem* audio = AudioSubsystem::Get()) {
    audio->SetVolume(static_cast<float>(masterVolume) / 100.0f);
    audio->SetKindVolumes(static_cast<float>(effectsVolume) / 100.0f,
                          static_cast<float>(ambientVolume) / 100.0f);
  }
  // Without a stored choice the current screen mode is kept.
  const bool full = fullscreen < 0 ? Screen::fullScreen() : fullscreen == 1;
  if (fullscreen >= 0) Screen::SetWindowFullscreen(full);
  if (resolutionPercent > 0) {
    // Multiplying before dividing matters in integers: 1920 * 75 / 100 is 1440, while 75 / 100
    // alone would be 0. The lower bound of 1 prevents an empty size.
    const int w = std::max(1, Screen::displayWidth() * resolutionPercent / 100);
    const int h = std::max(1, Screen::displayHeight() * resolutionPercent / 100);
    Screen::SetResolution(w, h, full);
    LogResolution(w, h);
  } else if (full != Screen::fullScreen()) {
    Screen::SetResolution(Screen::width(), Screen::height(), full);
  }
}

// If another slot already holds the new code, the two trade codes. With V in slot 2 and F in slot
// 5, giving F to slot 2 puts V in slot 5 and returns 5. The result -1 covers both a refused code
// and a change without a trade.
int GameSettings::Rebind(size_t i, int code) {
  if (i >= slots.size() || i >= codes.size() || !CodeFits(slots[i], code)) return -1;
  const int old = codes[i];
  int swapped = -1;
  for (size_t j = 0; j < slots.size(); ++j) {
    // Slots that differ in helicopter() may share a code, so they never trade.
    if (j == i || codes[j] != code || slots[j].helicopter() != slots[i].helicopter()) continue;
    if (!CodeFits(slots[j], old)) continue;
    codes[j] = old;
    swapped = static_cast<int>(j);
    break;
  }
  codes[i] = code;
  return swapped;
}

// Changes only the codes in memory; Save then removes the stored keys, and Apply makes the change
// take effect.
void GameSettings::ResetBindings() {
  for (size_t i = 0; i < slots.size() && i < codes.size(); ++i) codes[i] = slots[i].defaultCode;
}

std::string GameSettings::CodeLabel(int code) {
  if (auto axis = BindingAxis(code)) {
    // Both tables are indexed by the axis enum's value and must keep its order.
    static const char* const kAxes[] = {"Left stick X",  "Left stick Y", "Right stick X",
                                        "Right stick Y", "Left trigger", "Right trigger"};
    static const char* const kAxesFa[] = {"استیک چپ افقی",    "استیک چپ عمودی",     "استیک راست افقی",
                                          "استیک راست عمودی", "ماشه‌ی چپ", "ماشه‌ی راست"};
    return (Prefs::GetInt("Lang") == 0 ? kAxesFa : kAxes)[static_cast<int>(*axis)];
  }
  if (auto key = BindingKey(code)) {
    if (int m = MouseButtonIndex(*key); m >= 0) {
      if (Prefs::GetInt("Lang") == 0)
        return m == 0   ? "دکمه‌ی چپ ماوس"
               : m == 1 ? "دکمه‌ی راست ماوس"
                        : "دکمه‌ی وسط ماوس";
      return m == 0 ? "Left mouse" : m == 1 ? "Right mouse" : "Middle mouse";
    }
    // The tables count from zero, so the base is subtracted: kBindingPadButtonBase itself becomes
    // 0, "Pad A".
    if (GamepadButtonIndex(*key) >= 0) return PadButtonLabel(code - kBindingPadButtonBase);
    std::string name(KeyCodeName(*key));
    if (name.rfind("Alpha", 0) == 0) name = name.substr(5);
    return name;
  }
  return "?";
}

void LogResolution(int width, int height) {
  Log::Info("Resolution: Width: " + std::to_string(width) + "Height: " + std::to_string(height));
}

}  // namespace vesk
