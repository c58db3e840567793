/*
 * Start schedules InstantiatePrefab by its registered name, either once or as a repeating call,
 * and each call copies Prefab at the spawner's current place. Repeat is read only in Start, so it
 * picks the schedule once.
 */
#include "shell/auto_instantiate.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"

namespace vesk {

VESK_REGISTER(AutoInstantiate)

void AutoInstantiate::Reflect(TypeBuilder<AutoInstantiate>& t) {
  t.Purpose("Copies a template into the scene after a delay, once or repeatedly.");
  using C = AutoInstantiate;
  t.Field(VESK_MEMBER(C, Prefab))
      .Field(VESK_MEMBER(C, TimeToSpawn))
      .Unit("seconds")
      .Field(VESK_MEMBER(C, Repeat))
      .Field(VESK_MEMBER(C, RepeatingTime))
      .Unit("seconds")
      .EditableWhen("Repeat", true);
  t.Method(VESK_MEMBER(C, InstantiatePrefab));
}

void AutoInstantiate::Start() {
  if (Repeat)
    InvokeRepeating("InstantiatePrefab", TimeToSpawn, RepeatingTime);
  else
    Invoke("InstantiatePrefab", TimeToSpawn);
}

void AutoInstantiate::InstantiatePrefab() {
  const GameObject* original = Prefab;
  // An empty Prefab makes this call do nothing; a repeating schedule is not cancelled here.
  if (!original) return;
  Instantiate(original, transform()->position(), transform()->rotation());
}

}  // namespace vesk
