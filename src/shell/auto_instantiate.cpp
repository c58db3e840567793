/*
 * Start schedules InstantiatePrefab by name, once or repeating, and each call copies the template
 * at the pose this component has at that moment.
 */
#include "shell/auto_instantiate.h"

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"

namespace vesk {

VESK_REGISTER(AutoInstantiate)

void AutoInstantiate::Reflect(TypeBuilder<AutoInstantiate>& t) {
  using C = AutoInstantiate;
  t.Field("Prefab", &C::Prefab)
      .Field("TimeToSpawn", &C::TimeToSpawn)
      .Field("Repeat", &C::Repeat)
      .Field("RepeatingTime", &C::RepeatingTime);
  t.Method("InstantiatePrefab", &C::InstantiatePrefab);
}

void AutoInstantiate::Start() {
  if (Repeat)
    InvokeRepeating("InstantiatePrefab", TimeToSpawn, RepeatingTime);
  else
    Invoke("InstantiatePrefab", TimeToSpawn);
}

void AutoInstantiate::InstantiatePrefab() {
  const GameObject* original = Prefab;
  // With no Prefab set the call does nothing, but a repeating schedule is not cancelled here, so
  // later calls test Prefab again.
  if (!original) return;
  Instantiate(original, transform()->position(), transform()->rotation());
}

}  // namespace vesk
