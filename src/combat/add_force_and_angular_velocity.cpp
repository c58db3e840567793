#include "combat/add_force_and_angular_velocity.h"

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

namespace {
Vector3 RandomIn(float range) {
  const float x = Random::Range(-range, range);
  const float y = Random::Range(-range, range);
  const float z = Random::Range(-range, range);
  return {x, y, z};
}
}  // namespace

VESK_REGISTER(AddForceAndAngularVelocity)

void AddForceAndAngularVelocity::Reflect(TypeBuilder<AddForceAndAngularVelocity>& t) {
  using C = AddForceAndAngularVelocity;
  t.Field("Force", &C::Force)
      .Field("AngularVelocity", &C::AngularVelocity)
      .Field("GenerateRandomForce", &C::GenerateRandomForce)
      .Field("RandomForceRange", &C::RandomForceRange)
      .Field("GenerateRandomAngularVelocity", &C::GenerateRandomAngularVelocity)
      .Field("RandomAngularVelocityRange", &C::RandomAngularVelocityRange);
}

void AddForceAndAngularVelocity::Start() {
  Rigidbody* body = GetComponent<Rigidbody>();
  if (GenerateRandomForce) Force = RandomIn(RandomForceRange);
  if (GenerateRandomAngularVelocity) AngularVelocity = RandomIn(RandomAngularVelocityRange);
  if (!body) return;
  body->AddRelativeForce(Force, ForceMode::Impulse);
  body->SetAngularVelocity(AngularVelocity);
}

}  // namespace vesk
