#pragma once
// The UI subsystem: delivers the frame's pointer events (those of the input
// devices, then injected ones) to the elements under the pointers (frame
// step 5, before Update), and lists what the canvases draw.
//
// Delivery rules:
// - A press goes to the topmost graphic under the pointer that is a raycast
//   target on an active object (later root canvas by sortingOrder, then
//   creation; within a canvas later in hierarchy order), and from there to the
//   nearest object at or above it with a down handler. A topmost graphic with
//   no handler above it swallows the press.
// - Release and drags go to the objects that took the press, also when the
//   pointer has left them; a click follows the release when the pointer is
//   still over the pressed element. Drags begin once the pointer has moved
//   dragThreshold pixels from the press.
// - Handlers are called on every enabled component of that object that
//   implements the interface; components on inactive objects get nothing.
#include <functional>
#include <map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/subsystem.h"
#include "platform/input/pointer_event.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/ui_draw_item.h"

namespace vesk {

class Button;
class Canvas;
class Graphic;

class UISystem : public Subsystem {
 public:
  UISystem();
  ~UISystem() override;

  /// The UI subsystem of the current world, or null.
  static UISystem* Get();

  /// Queues a pointer event for the next delivery, after the devices' events of that frame
  /// (tests, tools). Pointer ids: touches 0, 1, ...; mouse −1. A Move without a press
  /// only hovers (enter/exit).
  void InjectPointer(int pointerId, PointerPhase phase, Vector2 position);

  /// Screen pixels a pressed pointer moves before a drag begins (default 10).
  float dragThreshold = 10.0f;
  /// Seconds between presses that still count as a double click.
  float multiClickTime = 0.3f;
  /// Runs after every button's click (the game's click sound); empty for none.
  std::function<void(Button&)> buttonClicked;

  /// The topmost raycast target under a screen point, or null.
  Graphic* Raycast(Vector2 screenPoint) const;
  /// Every raycast target under a screen point, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint) const;
  /// True when the pointer (mouse −1 by default) is over a raycast target.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  /// The event state of a pointer seen this session, or null.
  const PointerEventData* GetPointer(int pointerId) const;

  /// What the canvases draw, back to front.
  void BuildDrawList(std::vector<UIDrawItem>& out) const;

  // Canvases announce themselves when enabled.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

  void DeliverUI() override;
  void SceneUnloading(Scene& scene) override;

 private:
  struct PointerState {
    PointerEventData data;
    bool pressed = false;
    bool seen = false;  // has a last position
    Ref<GameObject> pointerClick;
    std::vector<Ref<GameObject>> hovered;  // the entered object and its parents, deepest first
  };
  void Deliver(const PointerEvent& e);
  void Press(PointerState& p);
  void Move(PointerState& p);
  void Release(PointerState& p);
  void UpdateHover(PointerState& p, GameObject* over);
  std::vector<Canvas*> SortedRootCanvases() const;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<PointerEvent> queued_;
  std::vector<PointerEvent> frameEvents_;
  std::map<int, PointerState> pointers_;
};

}  // namespace vesk
