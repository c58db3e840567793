/*
 * Keeps one shared list of the steps currently enabled, which each joins in OnEnable and leaves in
 * OnDisable. AnyUnder walks that list, so a caller can rule out most points with a box test before
 * it casts a ray.
 */
#include "player/stairs.h"

#include <algorithm>

#include "platform/core/register.h"
#include "platform/physics/bounds.h"
#include "platform/physics/collider.h"

namespace vesk {

VESK_REGISTER(Stairs)

void Stairs::Reflect(TypeBuilder<Stairs>& t) {
  t.Purpose("Marks a step of a flight of stairs: the character's feet are measured on it.");
}

std::vector<Stairs*>& Stairs::Enabled() {
  static std::vector<Stairs*> enabled;
  return enabled;
}

void Stairs::OnEnable() {
  Enabled().push_back(this);
}

void Stairs::OnDisable() {
  std::erase(Enabled(), this);
}

bool Stairs::AnyUnder(Vector3 point, float below) {
  // A centimetre of slack: a ray down the very edge of a step still finds it.
  constexpr float kSlack = 0.01f;
  for (const Stairs* stairs : Enabled()) {
    const Collider* step = stairs->GetComponent<Collider>();
    if (!step) continue;
    const Bounds b = step->bounds();
    const Vector3 lo = b.min(), hi = b.max();
    // With point.y 2 and below 1.5, a step whose top is at 0.6 passes and one at 0.4 fails.
    if (point.x >= lo.x - kSlack && point.x <= hi.x + kSlack && point.z >= lo.z - kSlack &&
        point.z <= hi.z + kSlack && hi.y >= point.y - below - kSlack && lo.y <= point.y + kSlack)
      return true;
  }
  return false;
}

}  // namespace vesk
