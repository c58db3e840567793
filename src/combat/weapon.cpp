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
  t.Hidden("CrosshairHitMask", &W::CrosshairHitMask)
      .Hidden("WeaponAimPositions", &W::WeaponAimPositions)
      .Hidden("MyPivotCamera", &W::MyPivotCamera)
      .Hidden("MyCamera", &W::MyCamera)
      .Field("WeaponName", &W::WeaponName)
      .Field("WeaponSwitchID", &W::WeaponSwitchID)
      .Field("WeaponPositionID", &W::WeaponPositionID)
      .Field("Unlocked", &W::Unlocked)
      .Field("BulletsPerMagazine", &W::BulletsPerMagazine)
      .Field("TotalBullets", &W::TotalBullets)
      .Field("BulletsAmounts", &W::BulletsAmounts)
      .Field("Fire_Rate", &W::Fire_Rate)
      .Hidden("CurrentFireRateToShoot", &W::CurrentFireRateToShoot)
      .Field("Precision", &W::Precision)
      .Field("LossOfAccuracyPerShot", &W::LossOfAccuracyPerShot)
      .Hidden("ShotErrorProbability", &W::ShotErrorProbability)
      .Field("BulletPrefab", &W::BulletPrefab)
      .Field("MuzzleFlashParticlePrefab", &W::MuzzleFlashParticlePrefab)
      .Field("Shoot_Position", &W::Shoot_Position)
      .Field("FireMode", &W::FireMode)
      .Field("AimMode", &W::AimMode)
      .Field("CameraAimingPosition", &W::CameraAimingPosition)
      .Field("ScopeTexture", &W::ScopeTexture)
      .Field("CameraFOV", &W::CameraFOV)
      .Hidden("CanShoot", &W::CanShoot)
      .Hidden("IsShooted", &W::IsShooted)
      .Field("GenerateProceduralAnimation", &W::GenerateProceduralAnimation)
      .Field("RecoilForce", &W::RecoilForce)
      .Field("RecoilForceRotation", &W::RecoilForceRotation)
      .Field("GunSlider", &W::GunSlider)
      .Field("SliderMovementOffset", &W::SliderMovementOffset)
      .Hidden("SliderStartLocalPosition", &W::SliderStartLocalPosition)
      .Field("BulletCasingPrefab", &W::BulletCasingPrefab)
      .Field("IK_Position_LeftHand", &W::IK_Position_LeftHand)
      .Field("ShootAudio", &W::ShootAudio)
      .Field("ReloadAudio", &W::ReloadAudio)
      .Field("GizmosVisualizationSettings", &W::GizmosVisualizationSettings);
  t.Method("PullTrigger", &W::PullTrigger)
      .Method("Shot", &W::Shot)
      .Method("EmitBulletCasing", &W::EmitBulletCasing)
      .Method("Reload", &W::Reload)
      .Method("WeaponRecoil", &W::WeaponRecoil);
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
