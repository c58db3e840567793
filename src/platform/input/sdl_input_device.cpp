/*
 * SDL events are gathered into an Impl between frames, and Poll hands the result to the game and
 * resets the per-frame parts. Key, mouse-button and pad-button events feed one latch, fingers feed
 * a touch tracker, and motion and wheel steps add up. Stick and trigger values are not taken from
 * events but read from each open controller during Poll. Events arrive through HandleEvent, called
 * by the owner or by PumpEvents. If SDL fails to start, ok stays false and both HandleEvent and
 * Poll return without doing anything.
 */
#include "platform/input/sdl_input_device.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/cursor.h"
#include "platform/input/tap_latch.h"
#include "platform/input/touch_tracker.h"

namespace vesk {
namespace {

// The same mask is passed to SDL_InitSubSystem and SDL_QuitSubSystem; SDL counts the references of
// each subsystem, so the two calls must match.
constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
constexpr size_t kAllKeys = static_cast<size_t>(KeyCode::None);

// Physical key positions, so WASD stays where it is on any keyboard layout.
KeyCode FromScancode(SDL_Scancode sc) {
  // Letters, 1 to 9 and F1 to F12 are consecutive in SDL, and the offset is carried over, so
  // KeyCode must keep the same order: SDL_SCANCODE_C is A + 2.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL puts 0 after 9, outside the range that starts at 1, so it needs its own case.
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    // HandleEvent ignores None, so a key without an entry here never reaches the latch.
    default:
      return KeyCode::None;
  }
}

// Game-pad buttons in the order desktop games number them (Xbox layout):
// A B X Y, shoulders, back, start, stick clicks, guide, d-pad, misc, paddles.
int FromControllerButton(Uint8 b) {
  // The result is added to JoystickButton0. It must stay below kGamepadButtonCount, because Close
  // releases just that many buttons.
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return 0;
    case SDL_CONTROLLER_BUTTON_B:
      return 1;
    case SDL_CONTROLLER_BUTTON_X:
      return 2;
    case SDL_CONTROLLER_BUTTON_Y:
      return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 6;
    case SDL_CONTROLLER_BUTTON_START:
      return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 14;
    case SDL_CONTROLLER_BUTTON_MISC1:
      return 15;
    case SDL_CONTROLLER_BUTTON_PADDLE1:
      return 16;
    case SDL_CONTROLLER_BUTTON_PADDLE2:
      return 17;
    case SDL_CONTROLLER_BUTTON_PADDLE3:
      return 18;
    case SDL_CONTROLLER_BUTTON_PADDLE4:
      return 19;
    default:
      return -1;
  }
}

// SDL numbers the buttons left, middle, right, while the game's order is left, right, middle, so a
// plain subtraction would swap the last two. Extra buttons give -1.
int MouseIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

float StickValue(Sint16 v) {
  // The negative end reaches -32768, which divides to slightly less than -1; the clamp brings it
  // back to exactly -1.
  return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// Everything gathered between two polls, plus what was last applied to SDL's cursor. It lives here
// so that the header needs no SDL types.
struct SdlInputDevice::Impl {
  bool ok = false;
  bool pumps = false;
  bool quit = false;
  // Keyboard, mouse buttons and the buttons of all pads together, indexed by KeyCode.
  TapLatch<kAllKeys> keys;
  Vector2 mousePosition, mouseDelta, scroll;
  TouchTracker touches;
  // SDL's device and finger pair mapped to the small id the game sees, present while that finger
  // is down.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
  // Ids lifted since the last poll. Reusing one at once would make the tracker take the new finger
  // for the old one touching again.
  std::vector<int> freeAfterPoll;
  std::vector<SDL_GameController*> controllers;
  // GUIDs of unmapped joysticks already logged.
  std::vector<std::string> reported;
  // The window the focus events came from: the one a confined cursor is held in.
  Uint32 windowId = 0;
  // The lock and visibility last handed to SDL; ApplyCursor compares against them so that SDL is
  // called on changes and not every frame.
  CursorLockMode appliedLock = CursorLockMode::None;
  bool appliedVisible = true;
  // A locked cursor is let go while another window has the focus.
  bool focused = true;
  bool focusLost = false;  // since the last poll: the game pauses by itself
  bool mouseFinger = false;
  bool mouseFingerDown = false;
  // The touch device id that stands for the mouse in phone mode.
  static constexpr SDL_TouchID kMouseTouch = -1000;

  // Mappings for pads SDL does not know, one per line in SDL's own form. SDL reads the
  // variable itself when it starts; adding each line again here names a line it refuses
  // instead of dropping it in silence.
  static void AddEnvironmentMappings() {
    const char* text = SDL_getenv("SDL_GAMECONTROLLERCONFIG");
    if (!text) return;
    const std::string all(text);
    int line = 0;
    // The start moves one past each line break, and past the end after the last line. For "a\nb"
    // it takes the values 0, 2 and 4, and 4 exceeds the size of 3. A trailing break yields one
    // empty line, which is skipped.
    for (size_t start = 0; start <= all.size(); ++line) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      std::string mapping = all.substr(start, end - start);
      start = end + 1;
      while (!mapping.empty() && (mapping.back() == '\r' || mapping.back() == ' ')) mapping.pop_back();
      if (mapping.empty() || mapping[0] == '#') continue;
      // Clears any older message, so the error in the warning belongs to this line.
      SDL_ClearError();
      if (SDL_GameControllerAddMapping(mapping.c_str()) < 0)
        Log::Warning("Input: line " + std::to_string(line + 1) +
                     " of SDL_GAMECONTROLLERCONFIG is not a game-controller mapping (" + SDL_GetError() +
                     "): " + mapping);
    }
  }

  // A joystick SDL has no controller mapping for is left alone; the player is told how to map it.
  void ReportUnmapped(int deviceIndex) {
    // A GUID string is 32 hex digits and a terminator.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    // The same joystick can get here from the constructor's scan and again from its added event;
    // it is logged once per GUID.
    if (std::find(reported.begin(), reported.end(), guid) != reported.end()) return;
    reported.emplace_back(guid);
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    Log::Info(std::string("Input: joystick \"") + (name ? name : "?") + "\" (GUID " + guid +
              ") has no game-controller mapping and is not used; SDL_GAMECONTROLLERCONFIG can give it one");
  }

  void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
      ReportUnmapped(deviceIndex);
      return;
    }
    // A device index shifts as devices come and go, while the instance id stays with the device.
    // SDL also sends added events for pads present at start, which the constructor has already
    // opened, so a known id is skipped.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
      controllers.push_back(c);
      Log::Info(std::string("Input: game controller \"") +
                (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?") + "\" connected");
    } else {
      Log::Warning(std::string("Input: cannot open game controller: ") + SDL_GetError());
    }
  }

  // Takes an instance id, unlike Open, which takes a device index. An id that is not in the list
  // does nothing.
  void Close(SDL_JoystickID id) {
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
      SDL_GameControllerClose(*it);
      controllers.erase(it);
      // Whatever it held is let go rather than stuck down.
      for (int b = 0; b < kGamepadButtonCount; ++b)
        keys.Set(static_cast<size_t>(KeyCode::JoystickButton0) + static_cast<size_t>(b), false);
      return;
    }
  }

  // Window pixels to the game's screen pixels (origin bottom-left): the game may draw at a
  // resolution of its own, scaled to the window.
  static Vector2 ToScreen(Uint32 windowId, int x, int y) {
    int ww = 0, wh = 0;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    // Without a usable window size there is nothing to scale by, and dividing by zero must be
    // avoided, so the pixels are only flipped.
    if (ww <= 0 || wh <= 0) return Vector2(static_cast<float>(x), static_cast<float>(Screen::height() - y));
    const float sx = static_cast<float>(Screen::width()) / static_cast<float>(ww);
    const float sy = static_cast<float>(Screen::height()) / static_cast<float>(wh);
    // With a 1280x720 window and a 640x360 screen, window point (320, 180) becomes (160, 270):
    // both factors are 0.5 and y is measured from the bottom, 720 - 180 = 540.
    return Vector2(static_cast<float>(x) * sx, static_cast<float>(wh - y) * sy);
  }

  // Looks up the game's id for an SDL finger. Only a touch down passes create; a move or lift of
  // an unknown finger gets -1, so it cannot invent a touch.
  int FingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    auto key = std::make_pair(touch, finger);
    if (auto it = fingers.find(key); it != fingers.end()) return it->second;
    if (!create) return -1;
    // Small ids from 0 as phones number fingers, so "touch at index id" works.
    auto taken = [this](int id) {
      for (const auto& [k, v] : fingers)
        if (v == id) return true;
      return std::find(freeAfterPoll.begin(), freeAfterPoll.end(), id) != freeAfterPoll.end();
    };
    // The lowest free id wins. With 0 and 1 down and 0 just lifted, a new finger gets 2 before the
    // next poll and 0 after it.
    int id = 0;
    while (taken(id)) ++id;
    fingers.emplace(key, id);
    return id;
  }

  void ApplyCursor() {
    // Losing the focus counts as an unlock, and the game's own setting is applied again when the
    // focus returns.
    CursorLockMode lock = focused ? Cursor::lockState() : CursorLockMode::None;
    if (lock != appliedLock) {
      // Relative mode and the grab are both set on a change, so going from Locked to Confined
      // turns one off and the other on in the same pass.
      SDL_SetRelativeMouseMode(lock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
      // No focus event has been seen while windowId is 0, so the window with the keyboard focus
      // stands in.
      SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
      if (!w) w = SDL_GetKeyboardFocus();
      if (w) SDL_SetWindowGrab(w, lock == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
      appliedLock = lock;
    }
    bool visible = Cursor::visible();
    if (visible != appliedVisible) {
      SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
      appliedVisible = visible;
    }
  }
};

SdlInputDevice::SdlInputDevice() : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    Log::Error(std::string("Input: cannot start SDL input: ") + SDL_GetError());
    return;
  }
  impl_->ok = true;
  // Must come before the controllers are opened: a pad mapped only by the variable is then
  // recognised as a game controller.
  Impl::AddEnvironmentMappings();
  for (int i = 0; i < SDL_NumJoysticks(); ++i) impl_->Open(i);
}

SdlInputDevice::~SdlInputDevice() {
  if (!impl_->ok) return;
  // Controllers are closed while their subsystem is still running.
  for (SDL_GameController* c : impl_->controllers) SDL_GameControllerClose(c);
  if (Cursor::lockState() != CursorLockMode::None) SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_QuitSubSystem(kSubsystems);
}

bool SdlInputDevice::ok() const {
  return impl_->ok;
}
bool SdlInputDevice::quitRequested() const {
  return impl_->quit;
}
int SdlInputDevice::controllerCount() const {
  return static_cast<int>(impl_->controllers.size());
}
void SdlInputDevice::SetMouseActsAsFinger(bool on) {
  impl_->mouseFinger = on;
}
void SdlInputDevice::SetPumpsEvents(bool on) {
  impl_->pumps = on;
}

void SdlInputDevice::PumpEvents() {
  if (!impl_->ok) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Only noted here; the event still goes to HandleEvent like the others.
    if (e.type == SDL_QUIT) impl_->quit = true;
    HandleEvent(&e);
  }
}

bool SdlInputDevice::HandleEvent(const void* sdlEvent) {
  if (!sdlEvent || !impl_->ok) return false;
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  Impl& d = *impl_;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A repeat would mark the key as freshly pressed, and a release before the next poll would
      // then be held back for one more frame.
      if (e.key.repeat) return true;
      KeyCode k = FromScancode(e.key.keysym.scancode);
      if (k != KeyCode::None) d.keys.Set(static_cast<size_t>(k), e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEMOTION:
      // Touches also arrive as fingers; their mouse copies would press twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // Only the position is scaled to the game's screen. The relative motion below is added as
      // SDL gives it, with y flipped to grow upward.
      d.mousePosition = Impl::ToScreen(e.motion.windowID, e.motion.x, e.motion.y);
      // A pointer crossing the window while another one has the focus does not turn the view.
      if (d.focused)
        d.mouseDelta += Vector2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel));
      if (d.mouseFinger && d.mouseFingerDown)
        d.touches.Move(d.FingerId(Impl::kMouseTouch, 0, false), d.mousePosition);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      // A click carries its own position, so it is right even if no motion event came before it.
      d.mousePosition = Impl::ToScreen(e.button.windowID, e.button.x, e.button.y);
      int b = MouseIndex(e.button.button);
      if (d.mouseFinger && b == 0) {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Drops a change that is already in effect. After a focus loss has lifted the finger, the
        // late button up finds mouseFingerDown false and ends here.
        if (down == d.mouseFingerDown) return true;
        d.mouseFingerDown = down;
        int id = d.FingerId(Impl::kMouseTouch, 0, down);
        if (down) {
          d.touches.Down(id, d.mousePosition);
        } else if (id >= 0) {
          d.touches.Up(id, d.mousePosition);
          d.fingers.erase(std::make_pair(Impl::kMouseTouch, SDL_FingerID{0}));
          // The id leaves the map but stays reserved until Poll has flushed the lift.
          d.freeAfterPoll.push_back(id);
        }
        return true;
      }
      if (b >= 0)
        d.keys.Set(static_cast<size_t>(KeyCode::Mouse0) + static_cast<size_t>(b),
                   e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // With flipped scrolling SDL reports the opposite sign; negating it gives the same direction
      // on every system setting.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      d.scroll += Vector2(e.wheel.preciseX * sign, e.wheel.preciseY * sign);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives fingers as fractions of the window with y from the top: (0.25, 0.25) on an
      // 800x600 screen is (200, 450).
      Vector2 p(e.tfinger.x * static_cast<float>(Screen::width()),
                (1 - e.tfinger.y) * static_cast<float>(Screen::height()));
      int id = d.FingerId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      // A finger forgotten at a focus loss may still move or lift; the event is consumed without
      // effect.
      if (id < 0) return true;
      if (e.type == SDL_FINGERDOWN) {
        d.touches.Down(id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        d.touches.Move(id, p);
      } else {
        d.touches.Up(id, p);
        d.fingers.erase(std::make_pair(e.tfinger.touchId, e.tfinger.fingerId));
        d.freeAfterPoll.push_back(id);
      }
      return true;
    }
    case SDL_JOYDEVICEADDED:
      // Pads with a mapping also send a controller event, which opens them.
      if (!SDL_IsGameController(e.jdevice.which)) d.ReportUnmapped(e.jdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added event which is a device index; for the removed event below it is an instance
      // id. Open and Close each expect their own kind.
      d.Open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      d.Close(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int b = FromControllerButton(e.cbutton.button);
      if (b >= 0)
        d.keys.Set(static_cast<size_t>(KeyCode::JoystickButton0) + static_cast<size_t>(b),
                   e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        d.windowId = e.window.windowID;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) d.focused = true;
      // A page hidden in a browser or a window minimised counts as losing the focus.
      if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        d.focusLost = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        d.focused = false;
        d.focusLost = true;
        // Reset along with the finger released below, so that the next press of the left button
        // starts a new one.
        d.mouseFingerDown = false;
        // Keys released while another window has focus never send their up.
        for (size_t k = 0; k < kAllKeys; ++k) d.keys.Set(k, false);
        d.touches.ReleaseAll();
        // The tracker has queued the lifts by now. With the map empty, later events of the old
        // fingers are ignored until they touch again.
        d.fingers.clear();
      }
      // False although the focus state was updated, so window events do not count as used input.
      return false;
    default:
      return false;
  }
}

void SdlInputDevice::Rumble(float strength, float seconds) {
  // Scales 0..1 to SDL's 16-bit range; clamping first keeps the cast in range. Strength 0.5 gives
  // 32767, and 5 seconds are cut to 2000 ms.
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 2.0f) * 1000.0f);
  for (SDL_GameController* c : impl_->controllers) SDL_GameControllerRumble(c, level, level, ms);
}

void SdlInputDevice::Poll(InputState& state) {
  Impl& d = *impl_;
  if (!d.ok) return;
  // Runs first so that events waiting in the queue, including focus changes that ApplyCursor looks
  // at, count for this frame.
  if (d.pumps) PumpEvents();
  d.ApplyCursor();
  // Read also applies the delayed releases, so it must run once per frame; a second call could
  // lose a tap.
  std::bitset<kAllKeys> held = d.keys.Read();
  for (size_t k = 0; k < kAllKeys; ++k)
    if (held.test(k)) state.SetKey(static_cast<KeyCode>(k), true);
  state.mousePosition = d.mousePosition;
  state.mouseDelta = d.mouseDelta;
  state.scrollDelta = d.scroll;
  d.mouseDelta = Vector2();
  d.scroll = Vector2();
  // Several pads at once: the strongest deflection of each axis counts.
  static constexpr SDL_GameControllerAxis kAxes[kGamepadAxisCount] = {
      SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
      SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
  for (SDL_GameController* c : d.controllers) {
    // The index serves both kAxes and state.gamepadAxes, so the table must keep the order of the
    // game's axes.
    for (int i = 0; i < kGamepadAxisCount; ++i) {
      float v = StickValue(SDL_GameControllerGetAxis(c, kAxes[i]));
      // SDL's stick y grows downward; the game's grows up.
      if (kAxes[i] == SDL_CONTROLLER_AXIS_LEFTY || kAxes[i] == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
      float& out = state.gamepadAxes[static_cast<size_t>(i)];
      // Compares sizes but keeps the sign: -0.8 on one pad beats 0.5 on another. On a tie the pad
      // opened first stays.
      if (std::abs(v) > std::abs(out)) out = v;
    }
  }
  d.touches.Flush(state.touches, state.touchEvents);
  // After Flush, which has passed on the lifts, the ids may be given to new fingers.
  d.freeAfterPoll.clear();
  state.focusLost = d.focusLost;
  d.focusLost = false;
}

}  // namespace vesk
