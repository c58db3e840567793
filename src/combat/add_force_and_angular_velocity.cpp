/*
 * Once, at start, the push and the spin are settled, each from its scene value or a random draw,
 * and then handed to the rigid body on the same object.
 */
#include "combat/add_force_and_angular_velocity.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

namespace {
// Axes are drawn independently, so results fill a cube, not a sphere: range 2 allows lengths up to
// about 3.46.
Vector3 RandomIn(float range) {
  const float x = Random::Range(-range, range);
  const float y = Random::Range(-range, range);
  const float z = Random::Range(-range, range);
  return {x, y, z};
}
}  // namespace

VESK_REGISTER(AddForceAndAngularVelocity)

void AddForceAndAngularVelocity::Reflect(TypeBuilder<AddForceAndAngularVelocity>& t) {
  t.Purpose(
      "Gives a spawned body a push and a spin when it appears (fractured pieces, casings), optionally at "
      "random.");
  using C = AddForceAndAngularVelocity;
  t.Field(VESK_MEMBER(C, Force))
      .Field(VESK_MEMBER(C, AngularVelocity))
      .Unit("radians per second")
      .Field(VESK_MEMBER(C, GenerateRandomForce))
      .Field(VESK_MEMBER(C, RandomForceRange))
      .Field(VESK_MEMBER(C, GenerateRandomAngularVelocity))
      .Field(VESK_MEMBER(C, RandomAngularVelocityRange));
}

void AddForceAndAngularVelocity::Start() {
  Rigidbody* body = GetComponent<Rigidbody>();
  // Draws overwrite the fields, which then hold the values in use, even when there is no body.
  if (GenerateRandomForce) Force = RandomIn(RandomForceRange);
  if (GenerateRandomAngularVelocity) AngularVelocity = RandomIn(RandomAngularVelocityRange);
  if (!body) return;
  // An impulse is divided by mass: 6 N·s moves 2 kg at 3 m/s. The spin below ignores mass.
  body->AddRelativeForce(Force, ForceMode::Impulse);
  body->SetAngularVelocity(AngularVelocity);
}

}  // namespace vesk
