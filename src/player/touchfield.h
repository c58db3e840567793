#pragma once
// A screen area whose drag turns the camera: while pressed it reports how
// far its pointer moved since the previous frame.
#include "platform/core/component.h"
#include "platform/math/vector2.h"
#include "platform/ui/pointer_down_handler.h"
#include "platform/ui/pointer_up_handler.h"

namespace vesk {

class Touchfield : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  VESK_COMPONENT(Touchfield, Behaviour)

 public:
  /// Update runs before VeskInputSystem's, so the look input uses this frame's drag.
  static constexpr int kExecutionOrder = -200;
  /// Registers the tuning and runtime fields (and by-name methods) with the type registry.
  static void Reflect(TypeBuilder<Touchfield>& t);

  /// Pointer movement in screen pixels since the previous frame; zero when not pressed. Written each frame.
  Vector2 TouchDistance;
  /// Pointer position (screen pixels) at the previous frame.
  Vector2 PointerOld;
  /// Id of the pointer that pressed the area (finger id, −1 for the mouse).
  int PointerId = 0;
  /// The area is being pressed; written by the pointer events.
  bool Pressed = false;

  /// UI event: a pointer pressed the area.
  void OnPointerDown(PointerEventData& eventData) override;
  /// UI event: the pressing pointer was released.
  void OnPointerUp(PointerEventData& eventData) override;

 protected:
  void Update() override;
  /// A hidden area stops reporting drags (its release can no longer arrive).
  void OnDisable() override;

 private:
  Vector2 CurrentPointerPosition() const;
};

}  // namespace vesk
