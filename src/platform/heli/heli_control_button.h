#pragma once
// An on-screen control of the helicopter: while a finger (or the mouse in
// phone mode) holds it, it feeds its value to one of the helicopter's four
// controls; letting go returns that control to zero.
#include "platform/core/component.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/ui/pointer_down_handler.h"
#include "platform/ui/pointer_up_handler.h"

namespace vesk {

class HeliControlButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  VESK_COMPONENT(HeliControlButton, Behaviour)

 public:
  static void Reflect(TypeBuilder<HeliControlButton>& t);

  /// The helicopter it flies; scene data.
  Ref<HelicopterController> Helicopter;
  /// Which control it holds; scene data.
  HeliControl Control = HeliControl::Collective;
  /// The value held while pressed, −1..1; scene data.
  float Value = 1;

  /// Held this frame.
  bool pressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

 protected:
  /// A control hidden with its panel lets go.
  void OnDisable() override;

 private:
  void Hold(bool down);
  bool pressed_ = false;
};

}  // namespace vesk
