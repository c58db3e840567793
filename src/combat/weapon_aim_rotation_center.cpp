// The weapon pivots' rest poses and their authoring operations.
#include "combat/weapon_aim_rotation_center.h"

#include "platform/core/register.h"
#include "platform/core/transform.h"

namespace vesk {

VESK_REGISTER(WeaponAimRotationCenter)

void WeaponAimRotationCenter::Reflect(TypeBuilder<WeaponAimRotationCenter>& t) {
  using W = WeaponAimRotationCenter;
  t.Field(VESK_MEMBER(W, WeaponPositionsLengh))
      .Field(VESK_MEMBER(W, WeaponPositionName))
      .Field(VESK_MEMBER(W, WeaponPositionTransform))
      .Field(VESK_MEMBER(W, ID))
      .Hidden(VESK_MEMBER(W, _storedLocalPositions))
      .Hidden(VESK_MEMBER(W, _storedLocalRotations));
  t.Method(VESK_MEMBER(W, StoreLocalTransform))
      .Method(VESK_MEMBER(W, CreateWeaponPositionReference))
      .Method(VESK_MEMBER(W, RemoveWeaponPositionReference));
}

void WeaponAimRotationCenter::Start() {}
void WeaponAimRotationCenter::StoreLocalTransform() {}
void WeaponAimRotationCenter::CreateWeaponPositionReference(const std::string& /*name*/) {}
void WeaponAimRotationCenter::RemoveWeaponPositionReference(int /*index*/) {}
Transform* WeaponAimRotationCenter::Pivot(int /*index*/) const {
  return nullptr;
}

}  // namespace vesk
