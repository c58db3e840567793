#pragma once
// Spawns copies of a template at its own place: once after TimeToSpawn, or,
// with Repeat, first after TimeToSpawn and then every RepeatingTime seconds.
#include "platform/core/component.h"

namespace vesk {

class GameObject;

class AutoInstantiate : public Behaviour {
  VESK_COMPONENT(AutoInstantiate, Behaviour)

 public:
  /// Registers the tuning fields and the by-name method "InstantiatePrefab".
  static void Reflect(TypeBuilder<AutoInstantiate>& t);

  /// Template copied; scene data (none: nothing is made).
  Ref<GameObject> Prefab;
  /// Seconds of scaled game time before the first copy; scene data.
  float TimeToSpawn = 2;
  /// Keep making copies; scene data.
  bool Repeat = false;
  /// Seconds between copies when repeating; scene data.
  float RepeatingTime = 1;

  /// Makes one copy of Prefab at the component's world position and rotation, as a root object.
  void InstantiatePrefab();

 protected:
  void Start() override;
};

}  // namespace vesk
