/*
 * Answers static input reads by asking whichever InputSystem is current at the moment of the call,
 * with false, zero or an empty list when there is none. Mouse button reads are checked for range
 * and then become key reads, and touchCount and GetTouch both work from the list touches()
 * returns. A name table shared by the whole process gives names their index, which an InputName
 * keeps for the overloads that take one.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input_system.h"

namespace vesk {
namespace {

// touches() and pointerEvents() return references, so their empty fallback has to outlive the
// call; a local or temporary vector would dangle.
const std::vector<Touch> kNoTouches;
const std::vector<PointerEvent> kNoEvents;

// Needs the mouse keys to follow Mouse0 without gaps: button 2 becomes Mouse0 + 2. It does no
// range check, so callers run ValidMouseButton first.
KeyCode MouseKey(int button) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

bool ValidMouseButton(int button, const char* what) {
  if (button >= 0 && button < kMouseButtonCount) return true;
  Log::Error(std::string("Input.") + what + ": no mouse button " + std::to_string(button) +
             " (0 left, 1 right, 2 middle)");
  return false;
}

// Every name resolved in this run: ids index `names`, and a name keeps its id for good.
struct NameTable {
  std::map<std::string, int, std::less<>> ids;
  // Points at the keys inside `ids`. A std::map does not move its nodes on insert, so the pointers
  // hold as long as nothing is erased.
  std::vector<const std::string*> names;
};
NameTable& Names() {
  // Built on first use, so an InputName that is itself a static can be constructed before main
  // without depending on initialization order across source files.
  static NameTable table;
  return table;
}

}  // namespace

InputName::InputName(std::string_view name) {
  NameTable& t = Names();
  auto it = t.ids.find(name);
  if (it == t.ids.end()) {
    // The id is the size of `names` before the push below, which keeps names[id] matched to the
    // name: the first name gets 0, the second 1, and resolving the first again finds 0.
    it = t.ids.emplace(std::string(name), static_cast<int>(t.names.size())).first;
    t.names.push_back(&it->first);
  }
  id_ = it->second;
}

const std::string& InputName::name() const {
  return *Names().names[static_cast<size_t>(id_)];
}

bool Input::GetButton(std::string_view name) {
  auto* s = InputSystem::Current();
  return s && s->GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
  auto* s = InputSystem::Current();
  return s && s->GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
  auto* s = InputSystem::Current();
  return s && s->GetButtonUp(name);
}
float Input::GetAxis(std::string_view name) {
  auto* s = InputSystem::Current();
  return s ? s->GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
  auto* s = InputSystem::Current();
  return s ? s->GetAxisRaw(name) : 0.0f;
}

// Ids belong to the process-wide table and not to one system, so a handle kept in a static still
// fits after the current system changes.
bool Input::GetButton(const InputName& name) {
  auto* s = InputSystem::Current();
  return s && s->GetButton(name);
}
bool Input::GetButtonDown(const InputName& name) {
  auto* s = InputSystem::Current();
  return s && s->GetButtonDown(name);
}
bool Input::GetButtonUp(const InputName& name) {
  auto* s = InputSystem::Current();
  return s && s->GetButtonUp(name);
}
float Input::GetAxis(const InputName& name) {
  auto* s = InputSystem::Current();
  return s ? s->GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(const InputName& name) {
  auto* s = InputSystem::Current();
  return s ? s->GetAxisRaw(name) : 0.0f;
}

bool Input::GetKey(KeyCode key) {
  auto* s = InputSystem::Current();
  return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
  auto* s = InputSystem::Current();
  return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  auto* s = InputSystem::Current();
  return s && s->GetKeyUp(key);
}
bool Input::GetKey(std::string_view keyName) {
  auto* s = InputSystem::Current();
  return s && s->GetKey(keyName);
}
bool Input::GetKeyDown(std::string_view keyName) {
  auto* s = InputSystem::Current();
  return s && s->GetKeyDown(keyName);
}
bool Input::GetKeyUp(std::string_view keyName) {
  auto* s = InputSystem::Current();
  return s && s->GetKeyUp(keyName);
}

bool Input::GetMouseButton(int button) {
  return ValidMouseButton(button, "GetMouseButton") && GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
  return ValidMouseButton(button, "GetMouseButtonDown") && GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
  return ValidMouseButton(button, "GetMouseButtonUp") && GetKeyUp(MouseKey(button));
}

Vector3 Input::mousePosition() {
  auto* s = InputSystem::Current();
  return s ? Vector3(s->state().mousePosition.x, s->state().mousePosition.y, 0) : Vector3();
}
Vector2 Input::mouseScrollDelta() {
  auto* s = InputSystem::Current();
  return s ? s->state().scrollDelta : Vector2();
}
void Input::Rumble(float strength, float seconds) {
  if (auto* s = InputSystem::Current()) s->Rumble(strength, seconds);
}
bool Input::focusLost() {
  auto* s = InputSystem::Current();
  return s && s->state().focusLost;
}
bool Input::anyKey() {
  auto* s = InputSystem::Current();
  return s && s->anyKey();
}
bool Input::anyKeyDown() {
  auto* s = InputSystem::Current();
  return s && s->anyKeyDown();
}

int Input::touchCount() {
  return static_cast<int>(touches().size());
}

Touch Input::GetTouch(int index) {
  const auto& all = touches();
  // The negative test has to come before the cast to size_t in the return. With two touches, 0 and
  // 1 are valid; 2 or -1 logs, and so does any index when there is no system.
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Log::Error("Input.GetTouch: no touch " + std::to_string(index) + " (touchCount is " +
               std::to_string(all.size()) + ")");
    return Touch();
  }
  return all[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
  auto* s = InputSystem::Current();
  return s ? s->touches() : kNoTouches;
}

const std::vector<PointerEvent>& Input::pointerEvents() {
  auto* s = InputSystem::Current();
  return s ? s->pointerEvents() : kNoEvents;
}

bool Input::simulateTouchesWithMouse() {
  auto* s = InputSystem::Current();
  return s && s->simulateTouchesWithMouse();
}
void Input::SetSimulateTouchesWithMouse(bool on) {
  // Without a current system the request is dropped, not kept for a later one.
  if (auto* s = InputSystem::Current()) s->SetSimulateTouchesWithMouse(on);
}
void Input::ResetInputAxes() {
  if (auto* s = InputSystem::Current()) s->ResetInputAxes();
}

}  // namespace vesk
