#pragma once
// A player character whose state is the test's to set: none of the character's
// own routines runs (no input is read, nothing moves it), while the death
// freeze, the locomotion lock and the animation passes stay the character's.
// HUD, camera and phone-panel tests set its flags and read what follows.
#include <functional>

#include "player/third_person_controller.h"

namespace vesk::test {

class ScriptedController : public ThirdPersonController {
  VESK_COMPONENT(ScriptedController, ThirdPersonController)

 public:
  /// Runs each frame in place of the character's routines while it is alive and free to move.
  std::function<void()> onFrame;

 protected:
  void Update() override;
  void FixedUpdate() override {}
};

}  // namespace vesk::test
