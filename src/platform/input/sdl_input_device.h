#pragma once
// The hardware input device: keyboard, mouse, game controllers and touch
// fingers through SDL2. The window front end hands it every SDL event (or lets
// it drain SDL's queue itself); each frame's poll reports what they added up to.
#include <memory>

#include "platform/input/input_device.h"

namespace vesk {

class SdlInputDevice : public InputDevice {
 public:
  /// Starts SDL's event and game-controller subsystems (the window's video subsystem is the
  /// front end's) and opens the controllers already plugged in. Failure is logged; ok() tells.
  SdlInputDevice();
  ~SdlInputDevice() override;
  SdlInputDevice(const SdlInputDevice&) = delete;
  SdlInputDevice& operator=(const SdlInputDevice&) = delete;

  /// Whether SDL started; when false the device reports nothing.
  bool ok() const;
  /// Takes one SDL event (a `const SDL_Event*`); true when it was an input event it used.
  bool HandleEvent(const void* sdlEvent);
  /// Drains SDL's event queue into HandleEvent. For runs where nothing else reads SDL events;
  /// a quit request is remembered in quitRequested().
  void PumpEvents();
  /// When true, Poll calls PumpEvents first (headless runs and tests).
  void SetPumpsEvents(bool on);
  /// A window close or quit event reached PumpEvents.
  bool quitRequested() const;
  /// Phone mode on a desktop: the left mouse button is a finger (pressed, dragged, lifted) and
  /// no longer the Mouse0 key, so the on-screen controls can be played with the mouse.
  void SetMouseActsAsFinger(bool on);
  /// Number of game controllers open.
  int controllerCount() const;

  /// Reports what the events and the controllers added up to since the last poll.
  void Poll(InputState& state) override;
  /// Both motors of every open pad, through SDL's rumble.
  void Rumble(float strength, float seconds) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk
