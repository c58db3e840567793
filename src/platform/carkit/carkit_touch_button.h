#pragma once
// An on-screen pedal or steering button of the car package: while a finger
// (or the mouse in phone mode) holds it, its input value rises toward 1 at
// `sensitivity` per second; let go, it falls back to 0 at `gravity` per
// second. Panels read the value each frame.
#include "platform/core/component.h"
#include "platform/ui/pointer_down_handler.h"
#include "platform/ui/pointer_up_handler.h"

namespace vesk {

class CarkitTouchButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  VESK_COMPONENT(CarkitTouchButton, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarkitTouchButton>& t);

  /// Rise of the value per second while held; scene data.
  float sensitivity = 5;
  /// Fall of the value per second once released; scene data.
  float gravity = 5;

  /// The current input value, 0 (released) .. 1 (held long enough).
  float input() const { return input_; }
  /// Held this frame.
  bool pressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

 protected:
  void Update() override;
  /// A button hidden with its panel lets go at once.
  void OnDisable() override;

 private:
  float input_ = 0;
  bool pressed_ = false;
};

}  // namespace vesk
