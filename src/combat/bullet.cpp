// Bullet flight, the aimed-point arrival and the contact handler.
//
// The straight flights (toward the aimed point, or ahead when there is none)
// are given to the rigid body as a velocity for the coming step rather than
// applied to the transform: the physics step then sweeps the body along the
// way, so a fast bullet cannot jump through a thin wall between two steps.
// The displacement per step is the same as moving the transform.
#include "combat/bullet.h"

#include <vector>

#include "combat/shoot_target_movement.h"
#include "platform/core/game_object.h"
#include "platform/core/play_tally.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/collision_detection_mode.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

VESK_REGISTER(Bullet)

void Bullet::Reflect(TypeBuilder<Bullet>& t) {
  t.Purpose(
      "A fired bullet: flies to the aimed point, leaves an impact effect and a hole, and pushes what it "
      "hits.");
  using B = Bullet;
  t.Hidden(VESK_MEMBER(B, rb))
      .Field(VESK_MEMBER(B, BulletVelocity))
      .Unit("m/s")
      .Field(VESK_MEMBER(B, DestroyBulletParticle))
      .Field(VESK_MEMBER(B, BulletHole))
      .Hidden(VESK_MEMBER(B, DestroyBulletRotation))
      .Field(VESK_MEMBER(B, MovementType))
      .Hidden(VESK_MEMBER(B, FinalPoint));
  t.Method(VESK_MEMBER(B, DestroyBullet));
}

namespace {

bool IsZero(Vector3 v) {
  return v == Vector3::zero;
}

}  // namespace

void Bullet::Start() {
  rb = GetComponent<Rigidbody>();
  Rigidbody* body = rb;
  if (body) {
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    // Swept by the physics layer's own exact test of its sphere, step by step, rather than
    // simulated: a fast bullet stops on the first surface in its way, however thin.
    body->SetProjectile(true);
    if (MovementType == BulletMovementType::Physics) {
      body->SetVelocity(transform()->forward() * BulletVelocity);
    } else {
      body->SetUseGravity(false);
      body->SetVelocity(Vector3::zero);
    }
  }
  if (MovementType == BulletMovementType::Teleport && !IsZero(FinalPoint))
    transform()->SetPosition(FinalPoint);
}

void Bullet::FixedUpdate() {
  if (hit_) return;
  const float dt = Time::fixedDeltaTime();
  Transform* t = transform();
  const Vector3 position = t->position();
  const bool hasTarget = !IsZero(FinalPoint);

  // Past its aimed point the bullet is put back on it each step and keeps its
  // push into the surface, so every step sweeps the way from the point into
  // whatever lies there (a target that comes into the line, the edge of a
  // crate the arrival step only grazed) until the linger time ends.
  Rigidbody* body = rb;
  if (arrived_) {
    if (MovementType == BulletMovementType::Calculated && hasTarget) {
      t->SetPosition(Vector3::MoveTowards(position, FinalPoint, BulletVelocity * dt));
      flightVelocity_ = Vector3::zero;
      if (body) body->SetVelocity(t->forward() * BulletVelocity);
    }
    return;
  }

  // What the transform would have been moved by this step.
  Vector3 flight;
  if (MovementType == BulletMovementType::Calculated && hasTarget) {
    flight = Vector3::MoveTowards(position, FinalPoint, BulletVelocity * dt) - position;
  } else if (!hasTarget) {
    flight = t->forward() * (BulletVelocity * dt);
  }

  if (body) {
    // The body's own velocity (gravity, the push into the surface) goes on
    // under the flight; last step's flight is taken out of it first.
    const Vector3 own = body->velocity() - flightVelocity_;
    flightVelocity_ = dt > 0.0f ? flight / dt : Vector3::zero;
    body->SetVelocity(own + flightVelocity_);
  } else {
    t->SetPosition(position + flight);
  }

  // Arrival: the flight of this step ends on the aimed point (a body still
  // short of it by float rounding is put there exactly).
  if (!hasTarget) return;
  const Vector3 next = position + flight;
  if (!(next == FinalPoint) && !((next - FinalPoint).sqrMagnitude() < kArrivalSnap * kArrivalSnap)) return;
  if (IsInvoking("DestroyBullet")) return;
  Invoke("DestroyBullet", kLingerAtTargetSeconds);
  arrived_ = true;
  if (body) {
    // Moves on from the aimed point into the surface there.
    flightVelocity_ = (FinalPoint - position) / dt;
    body->SetVelocity(flightVelocity_ + t->forward() * BulletVelocity);
  }
}

void Bullet::OnCollisionEnter(const Collision& collision) {
  if (hit_) return;
  GameObject* other = collision.gameObject();
  if (!other || other->CompareTag("Bullet") || other->CompareTag("Player")) return;
  hit_ = true;

  Transform* t = transform();
  if (IsZero(FinalPoint)) FinalPoint = t->position();
  const Vector3 impact = FinalPoint;
  const Quaternion rotation = t->rotation();

  if (GameObject* effect = DestroyBulletParticle) {
    const Quaternion turn = Quaternion::FromToRotation(t->forward(), DestroyBulletRotation);
    if (GameObject* copy = Instantiate(effect, impact, turn * rotation)) {
      Destroy(copy, kImpactEffectSeconds);
      if (PlayTally* tally = PlayTally::Current()) ++tally->hits;
    }
  }

  if (MovementType != BulletMovementType::Physics) {
    if (GameObject* hole = BulletHole) {
      // Without an aimed surface (the aim ray missed) the hole lies on the
      // surface the bullet touched.
      Vector3 normal = DestroyBulletRotation;
      if (IsZero(normal) && collision.contactCount() > 0) normal = collision.GetContact(0).normal;
      const Quaternion turn = Quaternion::FromToRotation(t->up(), normal);
      if (GameObject* copy = Instantiate(hole, impact, turn * rotation)) {
        Transform* h = copy->transform();
        h->Translate(Vector3::up * kBulletHoleLift, Space::Self);
        // Stuck to what was hit, so it moves (and goes) with it.
        h->SetParent(collision.transform(), true);
        Destroy(copy, kBulletHoleSeconds);
        if (PlayTally* tally = PlayTally::Current()) {
          ++tally->holes;
          // A hole sticks to what the bullet hit: on a sliding target's board, a target hit.
          if (Transform* on = h->parent();
              on && on->gameObject()->GetComponentInParent<ShootTargetMovement>(true))
            ++tally->targetHits;
        }
      }
    }
  }

  DestroyBullet();
}

void Bullet::DestroyBullet() {
  Destroy(gameObject());
}

}  // namespace vesk
