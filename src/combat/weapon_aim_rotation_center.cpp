// The weapon pivots' rest poses and their authoring operations.
#include "combat/weapon_aim_rotation_center.h"

#include <cstddef>
#include <memory>

#include "platform/core/debug_draw.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"

namespace vesk {

// Keeps the local pose in which each weapon-holding pivot rests, and hands out pivots by index.
// Start records the poses, which must happen while the pivots are at rest, because Weapon pulls a
// recoiling pivot back toward them. Five parallel lists share one index, so the authoring calls
// add to and remove from them together and then record the poses again.
VESK_REGISTER(WeaponAimRotationCenter)

void WeaponAimRotationCenter::Reflect(TypeBuilder<WeaponAimRotationCenter>& t) {
  t.Purpose("The weapon pivots of the character: where each held weapon sits and turns to aim.");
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

void WeaponAimRotationCenter::Start() {
  StoreLocalTransform();
}

void WeaponAimRotationCenter::StoreLocalTransform() {
  // The rest-pose lists follow the pivot list: an entry added or removed in
  // the scene file never leaves an index without its rest pose.
  const size_t n = WeaponPositionTransform.size();
  if (_storedLocalPositions.size() < n) _storedLocalPositions.resize(n, Vector3::zero);
  if (_storedLocalRotations.size() < n) _storedLocalRotations.resize(n, Quaternion::identity());
  for (size_t i = 0; i < n; ++i) {
    Transform* pivot = WeaponPositionTransform[i];
    // The first empty slot ends the pass: with slot 1 of three empty, slot 2 keeps its earlier
    // stored pose.
    if (!pivot) break;
    _storedLocalPositions[i] = pivot->localPosition();
    _storedLocalRotations[i] = pivot->localRotation();
  }
}

void WeaponAimRotationCenter::CreateWeaponPositionReference(const std::string& name) {
  WeaponPositionName.push_back(name);
  WeaponPositionTransform.emplace_back();
  // The ID is the count before it rises, so from a count of 0 the first entry gets 0. Removal
  // leaves the count alone, so later entries do not repeat an ID.
  ID.push_back(WeaponPositionsLengh);
  _storedLocalPositions.push_back(Vector3::zero);
  _storedLocalRotations.push_back(Quaternion(0, 0, 0, 0));
  WeaponPositionsLengh += 1;
  StoreLocalTransform();
}

void WeaponAimRotationCenter::RemoveWeaponPositionReference(int index) {
  if (index < 0) return;
  const auto i = static_cast<size_t>(index);
  auto erase = [i](auto& list) {
    // Each list checks its own length, since scene data may leave them uneven. Entries behind the
    // removed one move down, so a weapon using index 2 then finds the former entry 3.
    if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  };
  erase(WeaponPositionName);
  erase(WeaponPositionTransform);
  erase(ID);
  erase(_storedLocalPositions);
  erase(_storedLocalRotations);
  StoreLocalTransform();
}

Transform* WeaponAimRotationCenter::Pivot(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= WeaponPositionTransform.size()) return nullptr;
  return WeaponPositionTransform[static_cast<size_t>(index)];
}

void WeaponAimRotationCenter::OnDrawGizmos(DebugDraw& draw) const {
  for (const Ref<Transform>& pivot : WeaponPositionTransform) {
    if (const Transform* p = pivot) {
      draw.Cross(p->position(), 0.1f, debug_colors::kPivot);
      draw.Ray(p->position(), p->forward(), 0.3f, debug_colors::kPivot);
    }
  }
}

}  // namespace vesk
