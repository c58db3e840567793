#pragma once
// A clickable UI element: a click or tap (press and release on it) runs its
// by-name calls from the scene file, then the listeners added in code.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/button_call.h"
#include "platform/ui/pointer_click_handler.h"

namespace vesk {

class Button : public Behaviour, public IPointerClickHandler {
  VESK_COMPONENT(Button, Behaviour)

 public:
  Button() = default;
  static void Reflect(TypeBuilder<Button>& t);

  /// A button that is not interactable ignores clicks; scene data, written by gameplay.
  bool interactable = true;
  /// Calls run on each click, in order; scene data.
  std::vector<ButtonCall> onClick;

  /// Adds a code listener run after the scene calls; returns an id for RemoveListener.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);
  void RemoveAllListeners();
  /// Runs the click as if the player had tapped the button (tools, `vesk run call`).
  void Click();

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
};

}  // namespace vesk
