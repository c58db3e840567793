#pragma once
// A bullet or shotgun pellet spawned by a weapon. It flies by physics, in a
// straight line toward the point the weapon aimed at, or is placed there at
// once; on its first contact with anything but another bullet or the player
// it leaves an impact effect (and, unless it flies by physics, a bullet hole
// stuck to what it hit) and disappears. It deals no damage itself: what
// reacts to being hit recognises the bullet by its tag "Bullet".
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/math/vector3.h"

namespace vesk {

class GameObject;
class Rigidbody;

/// How a bullet moves.
enum class BulletMovementType : int {
  /// A rigid body launched along the muzzle direction.
  Physics = 0,
  /// A straight flight at BulletVelocity to the aimed point, without gravity.
  Calculated = 1,
  /// Placed at the aimed point at once.
  Teleport = 2,
};

class Bullet : public Behaviour {
  VESK_COMPONENT(Bullet, Behaviour)

 public:
  /// Registers the fields and the by-name method with the type registry.
  static void Reflect(TypeBuilder<Bullet>& t);

  /// Seconds after reaching its aimed point at which a bullet that touched nothing disappears.
  static constexpr float kLingerAtTargetSeconds = 0.2f;
  /// Lifetime of the impact effect, seconds.
  static constexpr float kImpactEffectSeconds = 2.0f;
  /// Lifetime of a bullet hole, seconds.
  static constexpr float kBulletHoleSeconds = 10.0f;
  /// How far a bullet hole sits off the surface along its up axis, metres.
  static constexpr float kBulletHoleLift = 0.001f;
  /// A flight that ends this close to the aimed point has reached it, metres (float rounding of the step).
  static constexpr float kArrivalSnap = 1e-4f;

  /// The bullet's own rigid body; found at start-up.
  Ref<Rigidbody> rb;
  /// Flight speed, m/s; template data.
  float BulletVelocity = 0;
  /// Impact effect template spawned on contact; template data.
  Ref<GameObject> DestroyBulletParticle;
  /// Hole decal template spawned on contact by Calculated and Teleport bullets; template data.
  Ref<GameObject> BulletHole;
  /// Surface normal at the aimed point (world axes); written by the weapon right after spawning.
  Vector3 DestroyBulletRotation;
  /// How the bullet moves; template data.
  BulletMovementType MovementType = BulletMovementType::Physics;
  /// The aimed point (world); the zero vector means no target point. Written by the weapon right after
  /// spawning.
  Vector3 FinalPoint;

  /// Destroys the bullet's object. Also runs by name ("DestroyBullet").
  void DestroyBullet();

 protected:
  /// Swept collision, the launch (or gravity off), and the jump to the aimed point for Teleport bullets.
  void Start() override;
  /// The fixed-step motion toward the aimed point or straight ahead.
  void FixedUpdate() override;
  /// Impact effect, bullet hole and destruction on the first contact.
  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool hit_ = false;      // the contact handler has run: later contacts of the same step do nothing
  bool arrived_ = false;  // the aimed point was reached: from now on the bullet probes the surface there
  // The part of the body's velocity that is this step's flight (not the body's own motion).
  Vector3 flightVelocity_;
};

}  // namespace vesk

VESK_ENUM(vesk::BulletMovementType, "Physics", "Calculated", "Teleport")
