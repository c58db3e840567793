#pragma once
// A flight of steps, on each step's collider: the character tells how closely its standing foot
// meets a step beneath it, with its foot placement on and off (the play tally keeps the gaps).
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace vesk {

class Stairs : public Behaviour {
  VESK_COMPONENT(Stairs, Behaviour)

 public:
  static void Reflect(TypeBuilder<Stairs>& t);

  /// Whether a step of an enabled flight could be under `point`, within `below` metres: the
  /// character looks closer only then.
  static bool AnyUnder(Vector3 point, float below);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static std::vector<Stairs*>& Enabled();
};

}  // namespace vesk
