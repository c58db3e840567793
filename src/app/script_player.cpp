/*
 * Plays a script into a run by turning its steps into calls on the scripted input device or on the
 * scene. The constructor puts the steps in order once; each ApplyDue lifts the pointers left down
 * by earlier taps, then moves a cursor over the steps now due. Input verbs go to the device, while
 * set, call and load act on the world. A step that cannot apply is counted and the walk goes on.
 * Frames must be given in rising order, since the cursor does not move back.
 */
#include "app/script_player.h"

#include <memory>
#include <optional>
#include <string>

#include "app/setup.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input_device.h"

namespace vesk {
namespace {

// Script steps that act on the scene rather than on input.
bool ApplyToolStep(World& world, const ScriptStep& st, std::string& error) {
  switch (st.verb) {
    case ScriptStep::Verb::Set:
      return WriteWatch(st.path, st.argument, error);
    case ScriptStep::Verb::Call: {
      WatchPath target = st.path;
      // With "*" no object is looked up; the loop below takes the first object of the active scene
      // that has the component.
      GameObject* go = target.objectPath == "*" ? nullptr : FindObjectByPath(target.objectPath);
      const TypeInfo* type = TypeRegistry::Find(target.component);
      Component* c = nullptr;
      if (type && target.objectPath == "*") {
        for (const auto& o : world.activeScene().objects())
          if ((c = o->GetComponent(*type))) break;
      } else if (type && go) {
        c = go->GetComponent(*type);
      }
      // One test covers an unknown component type, a missing object and an object without the
      // component, since each leaves c null.
      if (!c) {
        error = "call " + st.path.text + ": no " + target.component + " at \"" + target.objectPath + "\"";
        return false;
      }
      return World::CallByName(*c, st.method, st.argument);
    }
    case ScriptStep::Verb::Load:
      // The step counts as applied once the load is requested, so a load that fails later does not
      // add to failedSteps_.
      world.RequestSceneLoad(st.name);
      return true;
    default:
      return true;
  }
}

PointerPhase PhaseOf(const ScriptStep& st) {
  return st.pointerPhase == 0   ? PointerPhase::Down
         : st.pointerPhase == 1 ? PointerPhase::Move
                                : PointerPhase::Up;
}

}  // namespace

// The schedule holds pointers to steps rather than copies, so the script must outlive the player
// and its steps must stay unchanged.
ScriptPlayer::ScriptPlayer(const Script& script, double dt, long frames, ScriptedInputDevice& device)
    : device_(device), schedule_(ScheduleSteps(script, dt, frames)) {}

void ScriptPlayer::ApplyDue(long frame, World& world) {
  // Lifting before the due steps run keeps a tap down for a whole frame: one applied at frame 10
  // goes up at the start of frame 11.
  for (const auto& t : taps_) device_.SetPointer(t.id, PointerPhase::Up, t.x, t.y);
  taps_.clear();
  // Steps apply at the start of the first frame whose start time reaches them, in file order.
  for (; next_ < schedule_.size() && schedule_[next_].frame <= frame; ++next_)
    Apply(*schedule_[next_].step, world);
}

void ScriptPlayer::Apply(const ScriptStep& st, World& world) {
  switch (st.verb) {
    case ScriptStep::Verb::Button:
      return device_.SetButton(st.name, st.down);
    case ScriptStep::Verb::Axis:
      return device_.SetAxis(st.name, st.value);
    case ScriptStep::Verb::Key:
      return device_.SetKey(*KeyCodeFromName(st.name), st.down);
    case ScriptStep::Verb::Mouse:
      return st.relative ? device_.MoveMouse(st.x, st.y) : device_.SetMousePosition(st.x, st.y);
    case ScriptStep::Verb::Scroll:
      return device_.Scroll(st.value);
    case ScriptStep::Verb::Pause:
      return device_.LoseFocus();
    case ScriptStep::Verb::Gamepad:
      return device_.SetGamepadAxis(static_cast<GamepadAxis>(st.gamepadAxis), st.value);
    case ScriptStep::Verb::Pointer:
      return device_.SetPointer(st.pointerId, PhaseOf(st), st.x, st.y);
    case ScriptStep::Verb::Tap:
      return Tap(st);
    // Set, Call and Load land here.
    default: {
      std::string error;
      if (!ApplyToolStep(world, st, error)) {
        ++failedSteps_;
        // A refused call has logged its own reason; the others are named here.
        if (!error.empty()) Log::Error("script step " + std::to_string(st.index) + ": " + error);
      }
    }
  }
}

// The element is looked up when the step applies, so it must be active by then.
void ScriptPlayer::Tap(const ScriptStep& st) {
  Vector2 centre;
  if (!ScreenCentreOfUI(st.name, centre)) {
    Log::Error("script step " + std::to_string(st.index) + ": no UI element at \"" + st.name + "\" to tap");
    ++failedSteps_;
    return;
  }
  // Each tap takes a fresh pointer id, so two taps in one frame (1000 and 1001, say) do not share
  // a pointer.
  int id = nextTapPointer_++;
  device_.SetPointer(id, PointerPhase::Down, centre.x, centre.y);
  taps_.push_back({id, centre.x, centre.y});
}

}  // namespace vesk
