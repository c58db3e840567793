#pragma once
// Private: conversions between the engine's math types and Bullet's. Both use
// the same component order and the same formulas for products, so values
// copy across unchanged.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk::detail {

inline btVector3 ToBt(Vector3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quaternion q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.x(), q.y(), q.z(), q.w());
}
inline btTransform MakeBt(Vector3 p, Quaternion q) {
  return btTransform(ToBt(q), ToBt(p));
}

}  // namespace vesk::detail
