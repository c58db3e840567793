#pragma once
// What a UI element is told about the pointer that is pressing, dragging or
// hovering it.
#include "platform/core/object.h"
#include "platform/math/vector2.h"

namespace vesk {

class Camera;
class GameObject;

class PointerEventData {
 public:
  /// Touch index (0, 1, ...) or mouse button (−1 left, −2 right, −3 middle); written by the UI system.
  int pointerId = -1;
  /// Screen pixels, origin bottom-left; written by the UI system for each event.
  Vector2 position;
  /// Screen pixels moved since the previous event of this pointer.
  Vector2 delta;
  /// Screen pixels where the pointer went down.
  Vector2 pressPosition;
  /// Camera of the canvas that was pressed; null for overlay canvases.
  Camera* pressEventCamera = nullptr;
  /// Camera of the canvas the pointer is over; null for overlay canvases.
  Camera* enterEventCamera = nullptr;
  /// Object that received the press (the nearest down handler above the hit element).
  Ref<GameObject> pointerPress;
  /// Object that receives the drags of this press.
  Ref<GameObject> pointerDrag;
  /// Element under the pointer at this event (topmost raycast target), or null.
  Ref<GameObject> pointerCurrentRaycast;
  /// Object the pointer last entered.
  Ref<GameObject> pointerEnter;
  /// True between the begin and the end of a drag.
  bool dragging = false;
  /// Seconds of unscaled time when the pointer went down.
  float clickTime = 0;
  /// Presses in quick succession on the same object (1 for a single click).
  int clickCount = 0;
  /// A handler sets this to mark the event as consumed (informative; delivery does not depend on it).
  bool used = false;

  void Use() { used = true; }
  /// True while the pointer has moved since its previous event.
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

}  // namespace vesk
