#pragma once
// An on-screen button: turns the UI's pointer presses and releases on its
// object into a held state and one-frame down and up pulses, which two timed
// routines clear at the end of the frame they were set in.
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/pointer_down_handler.h"
#include "platform/ui/pointer_up_handler.h"

namespace vesk {

class ButtonVirtual : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  VESK_COMPONENT(ButtonVirtual, Behaviour)

 public:
  /// Registers the tuning and runtime fields (and by-name methods) with the type registry.
  static void Reflect(TypeBuilder<ButtonVirtual>& t);

  /// The button is held; written by the pointer events.
  bool IsPressed = false;
  /// Same as IsPressed, for the pressed-button animation of the HUD; written by the pointer events.
  bool IsPressedVisual = false;
  /// The button went down in this frame; cleared at the end of the frame.
  bool IsPressedDown = false;
  /// The button came up in this frame; cleared at the end of the frame.
  bool IsPressedUp = false;

  /// UI event: a pointer pressed the button.
  void OnPointerDown(PointerEventData& eventData) override;
  /// UI event: the pointer that pressed the button was released.
  void OnPointerUp(PointerEventData& eventData) override;

 protected:
  /// A hidden button lets go: no pointer can release it any more, and its routines are stopped.
  void OnDisable() override;

 private:
  Routine DisableIsPressedDownAtEndOfFrame();
  Routine DisableIsPressedUpAtEndOfFrame();
};

}  // namespace vesk
