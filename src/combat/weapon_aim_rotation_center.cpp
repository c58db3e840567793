// The weapon pivots' rest poses and their authoring operations.
#include "combat/weapon_aim_rotation_center.h"

#include "platform/core/register.h"
#include "platform/core/transform.h"

namespace vesk {

VESK_REGISTER(WeaponAimRotationCenter)

void WeaponAimRotationCenter::Reflect(TypeBuilder<WeaponAimRotationCenter>& t) {
  using W = WeaponAimRotationCenter;
  t.Field("WeaponPositionsLengh", &W::WeaponPositionsLengh)
      .Field("WeaponPositionName", &W::WeaponPositionName)
      .Field("WeaponPositionTransform", &W::WeaponPositionTransform)
      .Field("ID", &W::ID)
      .Hidden("_storedLocalPositions", &W::_storedLocalPositions)
      .Hidden("_storedLocalRotations", &W::_storedLocalRotations);
  t.Method("StoreLocalTransform", &W::StoreLocalTransform)
      .Method("CreateWeaponPositionReference", &W::CreateWeaponPositionReference)
      .Method("RemoveWeaponPositionReference", &W::RemoveWeaponPositionReference);
}

void WeaponAimRotationCenter::Start() {}
void WeaponAimRotationCenter::StoreLocalTransform() {}
void WeaponAimRotationCenter::CreateWeaponPositionReference(const std::string& /*name*/) {}
void WeaponAimRotationCenter::RemoveWeaponPositionReference(int /*index*/) {}
Transform* WeaponAimRotationCenter::Pivot(int /*index*/) const {
  return nullptr;
}

}  // namespace vesk
