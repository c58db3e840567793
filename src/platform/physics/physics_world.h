#pragma once
// The physics subsystem of a World: owns the simulation (Bullet underneath,
// behind an opaque implementation), steps it once per fixed step, writes the
// bodies' poses back to their transforms and then delivers the trigger and
// collision callbacks of that step in creation order.
#include <memory>

#include "platform/core/subsystem.h"
#include "platform/math/vector3.h"

namespace vesk {

namespace detail {
class PhysicsWorldImpl;
}

class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// The physics of the current world (null when there is no world).
  static PhysicsWorld* Current();

  /// One step of dt seconds: teleports, wheels, simulation, poses, callbacks (called by the World).
  void PhysicsStep(float dt) override;
  /// Drops the records of a component about to be freed (called by the World).
  void ComponentDestroyed(Component& c) override;
  /// Lets the leaving scene's colliders go without exit callbacks (called by the World).
  void SceneUnloading(Scene& scene) override;
  /// Builds, once each, the bodies whose colliders came or went in the batch.
  void AwakeningEnded() override;

  /// Gravity new worlds of this run start with (what Physics::SetGravity last set in the
  /// current engine context), m/s².
  static Vector3 defaultGravity();
  /// Sets the gravity new worlds start with, m/s².
  static void SetDefaultGravity(Vector3 g);
  /// World gravity, m/s².
  Vector3 gravity() const;
  /// Sets this world's gravity, m/s² (also the default for new worlds).
  void SetGravity(Vector3 g);

  /// Counts for tests and profiling: bodies, colliders in the world, steps taken.
  struct Stats {
    /// Rigid bodies in the world.
    int bodies = 0;
    /// Colliders in the world (wheels included).
    int colliders = 0;
    /// Wheel colliders on bodies.
    int wheels = 0;
    /// Joint components (built or waiting for their bodies).
    int joints = 0;
    /// Pairs touching after the last step that someone listens to.
    int touchingPairs = 0;
    /// Physics steps taken.
    long long steps = 0;
    /// Pairs of objects whose bounds overlap in the broadphase now.
    int broadphasePairs = 0;
    /// Shapes looked at by rigid-body rebuilds since the world began.
    long long shapesVisited = 0;
  };
  /// Current counts (bodies, colliders, wheels, joints, touching pairs, steps).
  Stats stats() const;

  /// Engine side: the implementation (used by the physics components' .cpp files).
  detail::PhysicsWorldImpl& impl() const { return *impl_; }

 private:
  std::unique_ptr<detail::PhysicsWorldImpl> impl_;
};

}  // namespace vesk
