// The settings screen in the shipped Playground, played with the arrow keys
// and Return: every setting is saved under its key, read back from the file,
// in effect at once and at the next start; a stored value out of range gives
// the default and one warning naming the key; a rebound key moves the
// character and the old one no longer does.
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/audio_subsystem.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/binding_code.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "shell/game_settings.h"
#include "shell_game_fixture.h"

namespace vesk::test {
namespace {

class SettingsTest : public ShellGameFixture {
 protected:
  float MouseMotionSensitivity(const char* name) {
    for (const InputAxis& a : input.bindings().axes)
      if (a.name == name && a.type == InputAxisType::MouseMotion) return a.sensitivity;
    return -1;
  }
  const InputAxis* PadEntry(const char* name) {
    for (const InputAxis& a : input.bindings().axes)
      if (a.name == name && a.type == InputAxisType::GamepadAxis) return &a;
    return nullptr;
  }
  /// Opens the settings from the pause menu with the keys alone.
  void OpenSettings() {
    Press(KeyCode::Escape);
    Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    ASSERT_TRUE(Settings()->isOpen());
  }
};

struct Case {
  const char* label;
  int row;           // its place on the first page
  KeyCode key;       // the press that changes it
  const char* pref;  // where it is saved
  int saved;         // what one press saves
  int outOfRange;    // a stored value it refuses
  std::function<bool()> applied;
};

TEST_F(SettingsTest, EachSettingIsSavedReadBackAppliedAndRefusedOutOfRange) {
  Application::SetMobilePlatform(true);  // the touch drag's speed is in effect in phone mode
  Prefs::SetInt("Lang", 1);
  Screen::SetDisplaySize(1600, 900);
  Open("Playground");
  const float mouse = MouseMotionSensitivity("Mouse X");
  const float pad = PadEntry("Mouse X")->sensitivity;
  const float camera = FindObjectOfType<CamPivotController>()->RotationSpeed;
  const bool fullscreen = Screen::fullScreen();
  auto audio = [] { return AudioSubsystem::Get(); };
  const std::vector<Case> cases = {
      {"mouse look", 0, KeyCode::RightArrow, "SettingsLookSensitivity", 110, 9,
       [&] { return std::abs(MouseMotionSensitivity("Mouse Y") - mouse * 1.1f) < 1e-5f; }},
      {"touch look", 1, KeyCode::RightArrow, "SettingsTouchSensitivity", 110, 301,
       [&] {
         return std::abs(FindObjectOfType<CamPivotController>()->RotationSpeed - camera * 1.1f) < 1e-4f;
       }},
      {"pad look", 2, KeyCode::LeftArrow, "SettingsPadSensitivity", 90, 0,
       [&] { return std::abs(PadEntry("Mouse Y")->sensitivity - pad * 0.9f) < 1e-5f; }},
      {"invert Y", 3, KeyCode::Return, "SettingsInvertY", 1, 2,
       [&] { return PadEntry("Mouse Y")->invert && !PadEntry("Mouse X")->invert; }},
      {"master volume", 4, KeyCode::LeftArrow, "SettingsMasterVolume", 90, 101,
       [&] { return std::abs(audio()->volume() - 0.9f) < 1e-6f; }},
      {"effects volume", 5, KeyCode::LeftArrow, "SettingsEffectsVolume", 90, -1,
       [&] { return std::abs(audio()->effectsVolume() - 0.9f) < 1e-6f; }},
      {"ambient volume", 6, KeyCode::LeftArrow, "SettingsAmbientVolume", 90, 200,
       [&] { return std::abs(audio()->ambientVolume() - 0.9f) < 1e-6f; }},
      {"fullscreen", 7, KeyCode::Return, "SettingsFullscreen", fullscreen ? 0 : 1, 2,
       [&] { return Screen::fullScreen() != fullscreen; }},
      {"resolution", 8, KeyCode::RightArrow, "SettingsResolutionPercent", 25, 24,
       [&] { return Screen::width() == 400 && Screen::height() == 225; }},
      {"rumble", 10, KeyCode::Return, "SettingsRumble", 0, 7, [&] { return !input.rumbleEnabled(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Prefs::DeleteAll();
    Prefs::SetInt("Lang", 1);  // English: right raises a value
    Open("Playground");
    ASSERT_FALSE(c.applied()) << "not in effect before the change";
    OpenSettings();
    for (int i = 0; i < c.row; ++i) Press(KeyCode::DownArrow);
    Press(c.key);
    EXPECT_EQ(Prefs::GetInt(c.pref, -99), c.saved);
    EXPECT_TRUE(c.applied()) << "in effect at once";
    Press(KeyCode::Escape);  // closes the settings (and saves the file)
    EXPECT_FALSE(Settings()->isOpen());
    Press(KeyCode::Escape);
    EXPECT_FALSE(world.paused());

    Prefs::Open(Prefs::path());  // read back from the file
    EXPECT_EQ(Prefs::GetInt(c.pref, -99), c.saved);
    Open("Playground");
    EXPECT_TRUE(c.applied()) << "in effect at the next start";

    Prefs::SetInt(c.pref, c.outOfRange);
    log.Clear();
    Screen::SetResolution(1600, 900, fullscreen);  // a new start opens the window as launched
    Open("Playground");
    EXPECT_FALSE(c.applied()) << "out of range: the default";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(std::string("\"") + c.pref + "\""), 1);
    Open("Playground");
    EXPECT_EQ(log.Count(c.pref), 1) << "warned once";
  }
  Application::SetMobilePlatform(false);
}

TEST_F(SettingsTest, TheResolutionLineIsWrittenWheneverTheResolutionIsSet) {
  Screen::SetDisplaySize(900, 600);
  Prefs::SetInt("SettingsResolutionPercent", 50);
  Open("Playground");
  EXPECT_TRUE(log.Contains("Resolution: Width: 450Height: 300"));
  EXPECT_EQ(Screen::width(), 450);
  Prefs::DeleteKey("SettingsResolutionPercent");
  log.Clear();
  Open("Playground");
  EXPECT_EQ(log.Count("Resolution: Width: "), 1) << "the scene's own quality, as before";
  EXPECT_EQ(Screen::width(), 900);
}

TEST_F(SettingsTest, ARebindingMovesTheCharacterWithTheNewKeyAndNotTheOld) {
  Open("Playground");
  auto walked = [&](KeyCode key) {
    const Vector3 start = Player()->transform()->position();
    script.SetKey(key, true);
    Simulate(1.0f);
    script.SetKey(key, false);
    Simulate(0.5f);
    return (Player()->transform()->position() - start).magnitude();
  };
  EXPECT_GT(walked(KeyCode::W), 0.5f);
  EXPECT_LT(walked(KeyCode::I), 0.2f);

  OpenSettings();
  for (int i = 0; i < 11; ++i) Press(KeyCode::DownArrow);  // Controls
  Press(KeyCode::Return);
  // Slot 0 is "Move forward": W, the first key of Vertical's first entry (slots list Horizontal first).
  const auto& slots = Settings()->settings().slots;
  size_t forward = 0;
  while (forward < slots.size() && !(slots[forward].name == "Vertical" && slots[forward].slot == 0))
    ++forward;
  ASSERT_LT(forward, slots.size());
  for (size_t i = 0; i < forward; ++i) Press(KeyCode::DownArrow);
  Press(KeyCode::Return);
  EXPECT_TRUE(Settings()->listening());
  Press(KeyCode::I);
  EXPECT_FALSE(Settings()->listening());
  EXPECT_EQ(Prefs::GetInt("SettingsBind.Vertical.0"), BindingCode(KeyCode::I));
  Press(KeyCode::Escape);  // back to the first page
  Press(KeyCode::Escape);  // out of the settings
  Press(KeyCode::Escape);  // resume
  ASSERT_FALSE(world.paused());
  EXPECT_LT(walked(KeyCode::W), 0.2f) << "the old key does nothing";
  EXPECT_GT(walked(KeyCode::I), 0.5f) << "the new key walks";

  Open("Playground");  // and so at the next start
  EXPECT_GT(walked(KeyCode::I), 0.5f);
}

TEST_F(SettingsTest, AKeyAlreadyUsedIsShownAndSwappedAndResetPutsThemBack) {
  Prefs::SetInt("Lang", 1);
  Open("Playground");
  GameSettings s = GameSettings::Load();
  auto find = [&](const char* name, int slot) {
    for (size_t i = 0; i < s.slots.size(); ++i)
      if (s.slots[i].name == name && s.slots[i].slot == slot) return i;
    return s.slots.size();
  };
  const size_t jump = find("Jump", 0), interact = find("Interact", 0), heliUp = find("HeliCollective", 0);
  ASSERT_LT(heliUp, s.slots.size());
  EXPECT_EQ(s.Rebind(jump, BindingCode(KeyCode::F)), static_cast<int>(interact));
  EXPECT_EQ(s.codes[interact], BindingCode(KeyCode::Space)) << "Interact takes Jump's old key";
  EXPECT_EQ(s.codes[heliUp], BindingCode(KeyCode::Space)) << "the helicopter's controls do not clash";
  EXPECT_EQ(s.Rebind(jump, BindingCode(GamepadAxis::LeftX)), -1) << "a stick is no key";
  EXPECT_EQ(s.codes[jump], BindingCode(KeyCode::F));

  // On the screen: the note names the key and what it was used by.
  OpenSettings();
  Settings()->OpenControls();
  Step();
  for (size_t i = 0; i < jump; ++i) Press(KeyCode::DownArrow);
  Press(KeyCode::Return);
  Press(KeyCode::F);
  EXPECT_EQ(Settings()->note(), "F was used by Pick up, drive: swapped");
  EXPECT_EQ(Prefs::GetInt("SettingsBind.Interact.0"), BindingCode(KeyCode::Space));
  Settings()->ResetControls();
  EXPECT_FALSE(Prefs::HasKey("SettingsBind.Interact.0"));
  EXPECT_FALSE(Prefs::HasKey("SettingsBind.Jump.0"));
}

TEST_F(SettingsTest, AStoredBindingOfTheWrongKindIsRefusedWithOneWarning) {
  Prefs::SetInt("SettingsBind.Jump.0", BindingCode(GamepadAxis::RightX));
  Prefs::SetInt("SettingsBind.Horizontal.4", BindingCode(KeyCode::A));  // the left stick's slot
  Open("Playground");
  EXPECT_EQ(log.Count("\"SettingsBind.Jump.0\""), 1);
  EXPECT_EQ(log.Count("\"SettingsBind.Horizontal.4\""), 1);
  script.SetKey(KeyCode::Space, true);
  Step();
  EXPECT_TRUE(Input::GetButton("Jump")) << "the default Space";
}

}  // namespace
}  // namespace vesk::test
