#pragma once
// One entry of an animator's explicit bone map.
#include <string>

#include "platform/animation/human_body_bones.h"
#include "platform/core/reflect.h"

namespace vesk {

/// Maps a bone role to a transform below the animated object, by path.
struct HumanBone {
  /// The role this transform plays; written by scene files.
  HumanBodyBones bone = HumanBodyBones::Hips;
  /// Path from the animated object to the bone ("Armature/Hips/Spine"); written by scene files.
  std::string path;

  /// Field names as scene files write them.
  static void Reflect(RecordBuilder<HumanBone>& b) {
    b.Field(VESK_MEMBER(HumanBone, bone));
    b.Field(VESK_MEMBER(HumanBone, path));
  }
};

}  // namespace vesk
