#pragma once
// Tab shows and hides a piece of the interface (its own active flag).
#include "platform/core/component.h"

namespace vesk {

class GameObject;

class HideUI : public Behaviour {
  VESK_COMPONENT(HideUI, Behaviour)

 public:
  static void Reflect(TypeBuilder<HideUI>& t);

  /// The object shown and hidden; scene data.
  Ref<GameObject> target;

 protected:
  /// Each press of Tab flips the target's own active flag.
  void Update() override;
};

}  // namespace vesk
