#pragma once
// Destroys its own object a set time after the object starts.
#include "platform/core/component.h"

namespace vesk {

class AutoDestroy : public Behaviour {
  VESK_COMPONENT(AutoDestroy, Behaviour)

 public:
  static void Reflect(TypeBuilder<AutoDestroy>& t);

  /// Seconds of scaled game time from start to destruction; scene data.
  float SecondsToDestroy = 0;

 protected:
  void Start() override;
};

}  // namespace vesk
