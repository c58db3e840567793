#pragma once
// One bone's pose as the ragdoll left it, kept so the get-up animation can
// fade in from that pose.
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

class Transform;

struct BoneTransformInfo {
  /// The bone this record is about; given when the record is made.
  Ref<Transform> bone;
  /// The bone's local position when the ragdoll came to rest, metres; written at the get-up.
  Vector3 StoredPosition;
  /// The bone's local rotation when the ragdoll came to rest; written at the get-up.
  Quaternion StoredRotation = Quaternion::identity();

  /// Registers the record's fields.
  static void Reflect(RecordBuilder<BoneTransformInfo>& b);
};

}  // namespace vesk
