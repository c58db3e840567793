// Bullet flight, the aimed-point arrival and the contact handler.
#include "combat/bullet.h"

#include "platform/core/register.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

VESK_REGISTER(Bullet)

void Bullet::Reflect(TypeBuilder<Bullet>& t) {
  using B = Bullet;
  t.Hidden(VESK_MEMBER(B, rb))
      .Field(VESK_MEMBER(B, BulletVelocity))
      .Field(VESK_MEMBER(B, DestroyBulletParticle))
      .Field(VESK_MEMBER(B, BulletHole))
      .Hidden(VESK_MEMBER(B, DestroyBulletRotation))
      .Field(VESK_MEMBER(B, MovementType))
      .Hidden(VESK_MEMBER(B, FinalPoint));
  t.Method(VESK_MEMBER(B, DestroyBullet));
}

void Bullet::Start() {}
void Bullet::FixedUpdate() {}
void Bullet::OnCollisionEnter(const Collision& /*collision*/) {}
void Bullet::DestroyBullet() {}

}  // namespace vesk
