#pragma once
// Something that breaks: a bullet, or any body faster than 5 m/s, that hits
// it swaps it for its broken version (once), which lasts TimeToDestroy
// seconds; the break can set off slow motion.
#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace vesk {

class GameObject;

class DestructibleObject : public Behaviour {
  VESK_COMPONENT(DestructibleObject, Behaviour)

 public:
  /// Registers the tuning fields.
  static void Reflect(TypeBuilder<DestructibleObject>& t);

  /// Broken version that replaces the object; scene data.
  Ref<GameObject> FracturedObject;
  /// Added to the object's position (world axes) to place the broken version; scene data.
  Vector3 PositionOffset;
  /// Lifetime of the broken version, seconds; scene data.
  float TimeToDestroy = 15;
  /// Start slow motion when it breaks; scene data.
  bool DoSlowmotionWhenDestroy = false;
  /// Start slow motion when it breaks while the player is jumping; scene data.
  bool DoSlowmotionWhenPlayerIsJumping = false;

  /// The object has already been replaced.
  bool isFractured() const { return IsFractured; }

 protected:
  /// A bullet entering the trigger volume breaks it.
  void OnTriggerEnter(Collider* other) override;
  /// A bullet, or a body faster than 5 m/s, first touching it breaks it.
  void OnCollisionEnter(const Collision& collision) override;
  /// A bullet resting against it breaks it.
  void OnCollisionStay(const Collision& collision) override;
  /// Keeps its body's velocity before the physics step, to tell how fast a body hit it.
  void FixedUpdate() override;

 private:
  /// Replaces the object by its broken version once, then waits for the end of the frame.
  Routine DestroyObject();

  bool IsFractured = false;
  Vector3 velocityBeforeStep_;
};

}  // namespace vesk
