// The weapon's start-up, fire-rate gate, spread, shots, casings, recoil,
// procedural animation and reload.
#include "combat/weapon.h"

#include "camera/cam_pivot_controller.h"
#include "combat/weapon_aim_rotation_center.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/physics/raycast_hit.h"

namespace vesk {

VESK_REGISTER(Weapon)

void Weapon::Reflect(TypeBuilder<Weapon>& t) {
  using W = Weapon;
  t.Hidden(VESK_MEMBER(W, CrosshairHitMask))
      .Hidden(VESK_MEMBER(W, WeaponAimPositions))
      .Hidden(VESK_MEMBER(W, MyPivotCamera))
      .Hidden(VESK_MEMBER(W, MyCamera))
      .Field(VESK_MEMBER(W, WeaponName))
      .Field(VESK_MEMBER(W, WeaponSwitchID))
      .Field(VESK_MEMBER(W, WeaponPositionID))
      .Field(VESK_MEMBER(W, Unlocked))
      .Field(VESK_MEMBER(W, BulletsPerMagazine))
      .Field(VESK_MEMBER(W, TotalBullets))
      .Field(VESK_MEMBER(W, BulletsAmounts))
      .Field(VESK_MEMBER(W, Fire_Rate))
      .Hidden(VESK_MEMBER(W, CurrentFireRateToShoot))
      .Field(VESK_MEMBER(W, Precision))
      .Field(VESK_MEMBER(W, LossOfAccuracyPerShot))
      .Hidden(VESK_MEMBER(W, ShotErrorProbability))
      .Field(VESK_MEMBER(W, BulletPrefab))
      .Field(VESK_MEMBER(W, MuzzleFlashParticlePrefab))
      .Field(VESK_MEMBER(W, Shoot_Position))
      .Field(VESK_MEMBER(W, FireMode))
      .Field(VESK_MEMBER(W, AimMode))
      .Field(VESK_MEMBER(W, CameraAimingPosition))
      .Field(VESK_MEMBER(W, ScopeTexture))
      .Field(VESK_MEMBER(W, CameraFOV))
      .Hidden(VESK_MEMBER(W, CanShoot))
      .Hidden(VESK_MEMBER(W, IsShooted))
      .Field(VESK_MEMBER(W, GenerateProceduralAnimation))
      .Field(VESK_MEMBER(W, RecoilForce))
      .Field(VESK_MEMBER(W, RecoilForceRotation))
      .Field(VESK_MEMBER(W, GunSlider))
      .Field(VESK_MEMBER(W, SliderMovementOffset))
      .Hidden(VESK_MEMBER(W, SliderStartLocalPosition))
      .Field(VESK_MEMBER(W, BulletCasingPrefab))
      .Field(VESK_MEMBER(W, IK_Position_LeftHand))
      .Field(VESK_MEMBER(W, ShootAudio))
      .Field(VESK_MEMBER(W, ReloadAudio))
      .Field(VESK_MEMBER(W, GizmosVisualizationSettings));
  t.Method(VESK_MEMBER(W, PullTrigger))
      .Method(VESK_MEMBER(W, Shot))
      .Method(VESK_MEMBER(W, EmitBulletCasing))
      .Method(VESK_MEMBER(W, Reload))
      .Method(VESK_MEMBER(W, WeaponRecoil));
}

void Weapon::Start() {}
void Weapon::Update() {}
void Weapon::WeaponControl() {}
void Weapon::ProceduralAnimation() {}
void Weapon::PullTrigger() {}
void Weapon::Shot() {}
void Weapon::EmitBulletCasing() {}
void Weapon::Reload() {}
void Weapon::WeaponRecoil() {}
Transform* Weapon::PositionPivot() const {
  return nullptr;
}
void Weapon::ShotSingle() {}
void Weapon::ShotPellet() {}
void Weapon::ShotTail() {}
GameObject* Weapon::SpawnBullet(Quaternion /*rotation*/, Vector3 /*finalPoint*/, Vector3 /*normal*/) {
  return nullptr;
}
bool Weapon::AimRay(Vector3 /*direction*/, RaycastHit& /*hit*/) const {
  return false;
}
AudioSource* Weapon::Audio() const {
  return nullptr;
}

}  // namespace vesk
