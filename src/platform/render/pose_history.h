#pragma once
// Where things are drawn between two fixed steps. Bodies, and everything
// else that moves only in the fixed step (the camera rig's pivot follows the
// character there), change pose 50 times a second while frames come at the
// display's rate; drawn where they stand they stutter. The history keeps
// every object's world pose after each of the last two fixed steps, and a
// frame draws such an object between them by how far time has run into the
// next step. It only reads the simulation: runs with and without it compute
// exactly the same game.
#include <cstdint>
#include <unordered_map>

#include "platform/core/subsystem.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

class Transform;

class PoseHistory : public Subsystem {
 public:
  /// The history of the current world, or null.
  static PoseHistory* Get();
  /// Whether worlds record poses (the window front end turns this on; headless runs pay nothing).
  static void SetRecording(bool on);
  static bool recording();

  /// How far time has run from the last fixed step towards the next, 0..1.
  float alpha() const;

  /// The world position and rotation at which `t` is drawn this frame: where it stands now,
  /// moved by the interpolation of the nearest object up its hierarchy (itself first) that
  /// moved in the fixed steps and not since.
  void DrawPose(const Transform& t, Vector3& position, Quaternion& rotation) const;

  /// A jump of more than this in one step (a respawn, a teleport) is drawn at once.
  float teleportDistance = 10.0f;

  void PhysicsStep(float dt) override;
  void SceneUnloading(Scene& scene) override;

 private:
  struct Entry {
    Vector3 previousPosition, position;
    Quaternion previousRotation, rotation;
    uint64_t step = 0;
  };
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t step_ = 0;
};

}  // namespace vesk
