// Bullet flight, the aimed-point arrival and the contact handler.
#include "combat/bullet.h"

#include "platform/core/register.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

VESK_REGISTER(Bullet)

void Bullet::Reflect(TypeBuilder<Bullet>& t) {
  using B = Bullet;
  t.Hidden("rb", &B::rb)
      .Field("BulletVelocity", &B::BulletVelocity)
      .Field("DestroyBulletParticle", &B::DestroyBulletParticle)
      .Field("BulletHole", &B::BulletHole)
      .Hidden("DestroyBulletRotation", &B::DestroyBulletRotation)
      .Field("MovementType", &B::MovementType)
      .Hidden("FinalPoint", &B::FinalPoint);
  t.Method("DestroyBullet", &B::DestroyBullet);
}

void Bullet::Start() {}
void Bullet::FixedUpdate() {}
void Bullet::OnCollisionEnter(const Collision& /*collision*/) {}
void Bullet::DestroyBullet() {}

}  // namespace vesk
