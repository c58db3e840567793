#pragma once
// The on-foot Board button of the helicopter, shown only while the player
// character stands in the helicopter's boarding area: away from the door a
// player sees no control that would do nothing. It sits on an object that
// stays active on foot (the button's own canvas), so it keeps watching while
// the button is hidden.
#include "platform/core/component.h"

namespace vesk {

class GameObject;
class HelicopterTriggerEnter;

class HelicopterBoardButton : public Behaviour {
  VESK_COMPONENT(HelicopterBoardButton, Behaviour)

 public:
  /// Registers the boarding area and the button.
  static void Reflect(TypeBuilder<HelicopterBoardButton>& t);

  /// The helicopter's boarding area; scene data.
  Ref<HelicopterTriggerEnter> Trigger;
  /// The button shown at the door and hidden elsewhere; scene data.
  Ref<GameObject> Button;

 protected:
  void Update() override;
};

}  // namespace vesk
