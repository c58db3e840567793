#pragma once
// A player character whose routines only write their names into a journal
// (and run an optional hook), so tests can watch the drivers' order.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "player/third_person_controller.h"

namespace vesk::test {

class ScriptedController : public ThirdPersonController {
  VESK_COMPONENT(ScriptedController, ThirdPersonController)

 public:
  std::vector<std::string> journal;
  /// Runs inside the named routine, after it is journaled.
  std::map<std::string, std::function<void()>> hooks;

  /// The journal's entries from per-frame routines only (fixed-step ones left out).
  std::vector<std::string> FrameRoutines() const;
  int Count(const std::string& routine) const;

 private:
  void Note(const char* routine);
  void Inputs() override { Note("Inputs"); }
  void Rotate() override { Note("Rotate"); }
  void FootstepsTimer() override { Note("FootstepsTimer"); }
  void WeaponControl() override { Note("WeaponControl"); }
  void DriveControl() override { Note("DriveControl"); }
  void PickUpWeapons() override { Note("PickUpWeapons"); }
  void WeaponIKControl() override { Note("WeaponIKControl"); }
  void FootPlacementIKController() override { Note("FootPlacementIKController"); }
  void Movement() override { Note("Movement"); }
  void StepCorrect() override { Note("StepCorrect"); }
};

}  // namespace vesk::test
