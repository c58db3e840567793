#pragma once
// The player's weapon pivot: the list of weapon-position pivots (one
// transform per way of holding a gun, e.g. pistol grip and long-gun grip)
// with each pivot's rest pose. A weapon picks its pivot by WeaponPositionID;
// the recoil pushes that pivot off its rest pose and the weapon's per-frame
// spring pulls it back. The arm IK puts the right hand on the same pivot.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

class Transform;

class WeaponAimRotationCenter : public Behaviour {
  VESK_COMPONENT(WeaponAimRotationCenter, Behaviour)

 public:
  /// Registers the fields and the by-name methods with the type registry.
  static void Reflect(TypeBuilder<WeaponAimRotationCenter>& t);
  /// Each weapon pivot in the debug view, with its forward axis.
  void OnDrawGizmos(DebugDraw& draw) const override;

  /// Number of entries created; the next entry's ID; scene data.
  int WeaponPositionsLengh = 0;
  /// Display name of each pivot; scene data.
  std::vector<std::string> WeaponPositionName;
  /// The pivot transforms that carry the weapons, indexed by a weapon's WeaponPositionID; scene data.
  std::vector<Ref<Transform>> WeaponPositionTransform;
  /// An ID per entry (nothing reads it while the game runs); scene data.
  std::vector<int> ID;
  /// Rest local position of each pivot, metres; recorded by StoreLocalTransform.
  std::vector<Vector3> _storedLocalPositions;
  /// Rest local rotation of each pivot; recorded by StoreLocalTransform.
  std::vector<Quaternion> _storedLocalRotations;

  /// Records the rest pose of every pivot, from the first up to the first empty slot.
  void StoreLocalTransform();
  /// Authoring: appends an entry named `name` with an empty pivot slot.
  void CreateWeaponPositionReference(const std::string& name);
  /// Authoring: removes the entry at `index` (nothing for an index out of range).
  void RemoveWeaponPositionReference(int index);

  /// The pivot of entry `index`, or null for an index out of range or an empty slot.
  Transform* Pivot(int index) const;

 protected:
  /// Records the rest poses.
  void Start() override;
};

}  // namespace vesk
