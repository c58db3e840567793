#pragma once
// Deactivates its own object four seconds after the object starts. The
// object stays in the scene, inactive.
#include "platform/core/component.h"

namespace vesk {

class DestroyAfterTimer : public Behaviour {
  VESK_COMPONENT(DestroyAfterTimer, Behaviour)

 public:
  static void Reflect(TypeBuilder<DestroyAfterTimer>& t);

 protected:
  /// Launches the routine Dest.
  void Start() override;

 private:
  /// Waits 4 s of scaled game time, then deactivates the object.
  Routine Dest();
};

}  // namespace vesk
