#pragma once
// The bone roles of a humanoid skeleton and the limb goals of its IK pass.
// Clips key bones by role, so one clip plays on any skeleton whose bones are
// mapped to these roles.
#include <string>
#include <string_view>

#include "platform/core/reflect.h"

namespace vesk {

/// A bone role of a humanoid skeleton.
enum class HumanBodyBones {
  Hips,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftShoulder,
  RightShoulder,
  LeftUpperArm,
  RightUpperArm,
  LeftLowerArm,
  RightLowerArm,
  LeftHand,
  RightHand,
  LeftUpperLeg,
  RightUpperLeg,
  LeftLowerLeg,
  RightLowerLeg,
  LeftFoot,
  RightFoot,
  LeftToes,
  RightToes,
  LastBone,  ///< Count of roles; not a bone.
};

/// Number of bone roles.
inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

/// The hand and foot goals the IK pass can pull a limb toward.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// Number of IK goals.
inline constexpr int kIKGoalCount = 4;

/// The role's name as files write it ("LeftUpperArm").
const char* HumanBoneName(HumanBodyBones bone);
/// The role of a name as files write it; false when no role has that name.
bool HumanBoneFromName(std::string_view name, HumanBodyBones& out);
/// True for the roles a skeleton must map to count as humanoid (hips, spine,
/// head, and the three bones of each arm and leg); the others are optional.
bool IsRequiredHumanBone(HumanBodyBones bone);

}  // namespace vesk

VESK_ENUM(vesk::HumanBodyBones, "Hips", "Spine", "Chest", "UpperChest", "Neck", "Head", "LeftShoulder",
          "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",
          "RightHand", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
          "RightFoot", "LeftToes", "RightToes")
VESK_ENUM(vesk::AvatarIKGoal, "LeftFoot", "RightFoot", "LeftHand", "RightHand")
