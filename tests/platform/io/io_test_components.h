/*
 * Gives the scene-file tests a component whose fields span numbers, text, vectors, an enum, a list
 * of records and references, so one object can exercise many kinds of value.
 */
#pragma once
// Small components for the scene-file tests.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace vesk {

enum class Mood { Calm, Angry };

struct Loot {
  std::string item;
  int count = 1;
  static void Reflect(RecordBuilder<Loot>& r) {
    // The minimum applies to count, the field added just before it.
    r.Field(VESK_MEMBER(Loot, item)).Field(VESK_MEMBER(Loot, count)).Min(1);
  }
};

class Crate : public Behaviour {
  VESK_COMPONENT(Crate, Behaviour)

 public:
  static void Reflect(TypeBuilder<Crate>& t);
  float Speed = 3;
  int Hits = 0;
  std::string Label = "crate";
  Vector3 Offset;
  Quaternion Turn = Quaternion::identity();
  Color Tint = Color::white;
  Mood mood = Mood::Calm;
  LayerMask Mask;
  std::vector<Loot> Contents;
  Ref<GameObject> Target;
  Ref<Crate> Partner;
  Ref<GameObject> Spawn;  // a template
  float runtimeOnly = 7;
  int awakes = 0;
  // Counts its runs, so a repeated Awake shows.
  void Awake() override { ++awakes; }
};

}  // namespace vesk

VESK_ENUM(vesk::Mood, "Calm", "Angry")
