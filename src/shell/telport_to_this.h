#pragma once
// A spot that the car being followed by the car package's camera rig can be
// teleported onto, standing still and facing the spot's direction. An
// on-screen control calls Telport.
#include "platform/core/component.h"

namespace vesk {

class CarkitCamera;

class TelportToThis : public Behaviour {
  VESK_COMPONENT(TelportToThis, Behaviour)

 public:
  /// Registers the tuning field and the by-name method "Telport".
  static void Reflect(TypeBuilder<TelportToThis>& t);

  /// The car package's camera rig whose followed car is moved (not the player character); scene data.
  Ref<CarkitCamera> Player;

  /// Moves the followed car onto this spot's position and rotation with all its motion cleared.
  void Telport();
};

}  // namespace vesk
