/*
 * Converts bone roles to and from their file names through one table indexed by enum value, and
 * tells which roles a humanoid must map.
 */
#include "platform/animation/human_body_bones.h"

namespace vesk {
namespace {
// Order must match HumanBodyBones. A name left out would leave a null last entry, which the lookup
// below would then compare against.
constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",         "Spine",         "Chest",        "UpperChest",    "Neck",         "Head",
    "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm",
    "LeftHand",     "RightHand",     "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
    "LeftFoot",     "RightFoot",     "LeftToes",     "RightToes"};
}  // namespace

const char* HumanBoneName(HumanBodyBones bone) {
  const int i = static_cast<int>(bone);
  // LastBone (22) fails the range check too, so it yields "" rather than reading past the table.
  return i >= 0 && i < kHumanBoneCount ? kNames[i] : "";
}

// Exact, case-sensitive scan: "Head" matches at index 5. On failure `out` keeps its old value.
bool HumanBoneFromName(std::string_view name, HumanBodyBones& out) {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (name == kNames[i]) {
      out = static_cast<HumanBodyBones>(i);
      return true;
    }
  }
  return false;
}

bool IsRequiredHumanBone(HumanBodyBones bone) {
  switch (bone) {
    case HumanBodyBones::Hips:
    case HumanBodyBones::Spine:
    case HumanBodyBones::Head:
    case HumanBodyBones::LeftUpperArm:
    case HumanBodyBones::RightUpperArm:
    case HumanBodyBones::LeftLowerArm:
    case HumanBodyBones::RightLowerArm:
    case HumanBodyBones::LeftHand:
    case HumanBodyBones::RightHand:
    case HumanBodyBones::LeftUpperLeg:
    case HumanBodyBones::RightUpperLeg:
    case HumanBodyBones::LeftLowerLeg:
    case HumanBodyBones::RightLowerLeg:
    case HumanBodyBones::LeftFoot:
    case HumanBodyBones::RightFoot:
      return true;
    // Chest, neck, shoulders and toes land here, as does LastBone.
    default:
      return false;
  }
}

}  // namespace vesk
