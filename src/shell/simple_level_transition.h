#pragma once
// A trigger volume that takes the player to another level on entry.
#include <string>

#include "platform/core/component.h"

namespace vesk {

class SimpleLevelTransition : public Behaviour {
  VESK_COMPONENT(SimpleLevelTransition, Behaviour)

 public:
  /// Registers the saved field DesiredLevelName.
  static void Reflect(TypeBuilder<SimpleLevelTransition>& t);

 protected:
  /// A collider tagged "Player" entering the volume loads DesiredLevelName.
  void OnTriggerEnter(Collider* other) override;

 private:
  // Saved with the scene though not part of the public API.
  std::string DesiredLevelName = "Hub";
};

}  // namespace vesk
