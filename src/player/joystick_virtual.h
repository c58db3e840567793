#pragma once
// The on-screen movement stick: a press or drag on its background sets a
// deflection vector (x sideways, z forward, length at most 1) and moves the
// knob image with it; a release centres both.
#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/pointer_down_handler.h"
#include "platform/ui/pointer_up_handler.h"

namespace vesk {

class Image;

class JoystickVirtual : public Behaviour,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerUpHandler {
  VESK_COMPONENT(JoystickVirtual, Behaviour)

 public:
  /// Registers the tuning and runtime fields (and by-name methods) with the type registry.
  static void Reflect(TypeBuilder<JoystickVirtual>& t);

  /// How far the knob travels, as a fraction of the background's width and height; scene data.
  float JoystickMaxDistance = 0.45f;
  /// The stick's background; its rectangle maps onto −1..1 (pivot at its lower-right corner); scene data.
  Ref<Image> BackgroundImage;
  /// The knob, moved by anchored position; scene data.
  Ref<Image> JoystickImage;
  /// A pointer is on the stick; written by the pointer events.
  bool IsPressed = false;

  /// Current deflection (x, 0, z), length at most 1.
  Vector3 InputVector() const { return inputVector; }
  /// The deflection's x, or the engine axis "Horizontal" while it is exactly 0.
  float Horizontal() const;
  /// The deflection's z, or the engine axis "Vertical" while it is exactly 0.
  float Vertical() const;

  /// UI event: a pointer pressed the stick.
  void OnPointerDown(PointerEventData& eventData) override;
  /// UI event: the pressing pointer moved.
  void OnDrag(PointerEventData& eventData) override;
  /// UI event: the pressing pointer was released.
  void OnPointerUp(PointerEventData& eventData) override;

 protected:
  /// A hidden stick (the on-foot panel while driving) centres, so it cannot keep steering.
  void OnDisable() override;

 private:
  void Centre();
  Vector3 inputVector;
};

}  // namespace vesk
