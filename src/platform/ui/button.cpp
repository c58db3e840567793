/*
 * Runs a click in stages: the by-name calls from the scene, matched by reflection against the
 * target's components, then the code listeners, then the UI system's buttonClicked hook. Pointer
 * clicks and direct calls share this one path. A callee may destroy the button or change its
 * lists, so each stage works on a copy and the button is checked to be alive between stages.
 */
#include "platform/ui/button.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace vesk {

VESK_REGISTER(Button)

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Purpose("A UI button that calls its bindings by name when clicked or tapped.");
  t.Field(VESK_MEMBER(Button, interactable))
      .Field(VESK_MEMBER(Button, onClick))
      .Method(VESK_MEMBER(Button, Click));
}

namespace {

// Scene files write every argument as text; the method's declared parameter
// type decides what it becomes.
Value ArgumentFor(const MethodInfo& m, const std::string& text) {
  switch (m.arg) {
    case MethodInfo::Arg::Float:
    // Both kinds go through a double: "2.5" gives 2.5, and text that does not start with a number
    // gives 0.
    case MethodInfo::Arg::Int:
      return text.empty() ? Value(0) : Value(std::strtod(text.c_str(), nullptr));
    case MethodInfo::Arg::Bool:
      // The match is exact, so "True" or "yes" gives false.
      return Value(text == "true" || text == "1");
    case MethodInfo::Arg::String:
      return Value(text);
    default:
      return Value();
  }
}

}  // namespace

int Button::AddListener(std::function<void()> listener) {
  // Ids count up from 1 and are not reused after a removal, so a stale id removes nothing.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Button::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::RemoveAllListeners() {
  listeners_.clear();
}

void Button::OnPointerClick(PointerEventData&) {
  Click();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // Calls can destroy this button or its targets; work from a copy and weak handles.
  const std::vector<ButtonCall> calls = onClick;
  const Ref<Button> self(this);
  for (const ButtonCall& call : calls) {
    GameObject* target = call.target;
    if (!target) {
      Log::Error("Button \"" + name() + "\": click call \"" + call.method + "\" has no target object");
      continue;
    }
    // Stays null when the call names no component type, which lets every component of the target
    // through the type filter below.
    const TypeInfo* only = nullptr;
    if (!call.component.empty() && !(only = TypeRegistry::Find(call.component))) {
      Log::Error("Button \"" + name() + "\": unknown component type \"" + call.component + "\"");
      continue;
    }
    // Gathered before the first call, since a call may add or remove components while they are
    // being walked.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components())
      if ((!only || c->GetType().IsA(*only)) && c->GetType().FindMethod(call.method))
        receivers.emplace_back(c.get());
    if (receivers.empty()) {
      Log::Error("Button \"" + name() + "\": no component of \"" + target->name() + "\" has a method \"" +
                 call.method + "\"");
      continue;
    }
    for (const Ref<Component>& r : receivers) {
      // An earlier receiver's call may have destroyed this one.
      if (Component* c = r.get())
        World::CallByName(*c, call.method, ArgumentFor(*c->GetType().FindMethod(call.method), call.argument));
    }
  }
  if (!self) return;
  // A listener may add or remove listeners; one removed midway still runs for this click.
  const auto listeners = listeners_;
  for (const auto& l : listeners) l.second();
  if (!self) return;
  if (UISystem* ui = UISystem::Get(); ui && ui->buttonClicked) ui->buttonClicked(*this);
}

}  // namespace vesk
