#pragma once
// Deactivates its own object a set time after the object starts ("Disable" by name).
#include "platform/core/component.h"

namespace vesk {

class AutoDisable : public Behaviour {
  VESK_COMPONENT(AutoDisable, Behaviour)

 public:
  /// Registers SecondsToDisable and the by-name method "Disable".
  static void Reflect(TypeBuilder<AutoDisable>& t);

  /// Seconds of scaled game time from start to deactivation; scene data.
  float SecondsToDisable = 0;

  /// Deactivates the component's own object.
  void Disable();

 protected:
  void Start() override;
};

}  // namespace vesk
