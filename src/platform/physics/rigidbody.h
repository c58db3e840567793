#pragma once
// A simulated body: the object's transform follows it after every physics
// step, and moving the transform from code teleports it. Every enabled
// collider on this object or below it (down to the next Rigidbody) is part
// of its shape.
#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/collision_detection_mode.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/rigidbody_constraints.h"

namespace vesk {

namespace detail {
struct BodyState;
class PhysicsWorldImpl;
}  // namespace detail

class Rigidbody : public Component {
  VESK_COMPONENT(Rigidbody, Component)

 public:
  Rigidbody() = default;
  ~Rigidbody() override;
  static void Reflect(TypeBuilder<Rigidbody>& t);

  /// Kilograms (> 0); written by the scene or code.
  float mass() const { return mass_; }
  /// Changes the mass, kg; zero, negative or non-finite values are refused.
  void SetMass(float kg);
  /// Linear damping per second (velocity × (1 − drag)^dt each step), ≥ 0.
  float drag() const { return drag_; }
  /// Changes the linear drag (≥ 0).
  void SetDrag(float d);
  /// Angular damping per second, ≥ 0.
  float angularDrag() const { return angularDrag_; }
  /// Changes the angular drag (≥ 0).
  void SetAngularDrag(float d);
  /// Whether world gravity pulls this body.
  bool useGravity() const { return useGravity_; }
  /// Switches gravity on or off for this body.
  void SetUseGravity(bool on);
  /// A kinematic body is moved by its transform (animation, code) and pushes dynamic ones.
  bool isKinematic() const { return isKinematic_; }
  /// Switches between kinematic and dynamic; the body keeps its pose.
  void SetIsKinematic(bool on);
  /// Axis locks in world axes (FreezeRotation keeps a character upright).
  RigidbodyConstraints constraints() const { return static_cast<RigidbodyConstraints>(constraints_); }
  /// Sets the axis locks; locked parts of the motion stop at once.
  void SetConstraints(RigidbodyConstraints c);
  /// How the body guards against passing through thin geometry at speed.
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
  /// Changes the collision detection mode.
  void SetCollisionDetectionMode(CollisionDetectionMode m);
  /// A projectile (a bullet) is moved by the physics layer's own exact sweep of its sphere each
  /// step rather than simulated: it flies with its velocity, gravity, forces and drag, stops where
  /// the sweep first meets a solid collider and touches it the next step (the collision callbacks,
  /// and a push on a body it hits), passes through triggers (hearing them), and costs no more
  /// than the sweep. Nothing else meets it: queries and other bodies pass it by. It needs one
  /// sphere collider as its whole shape; any other body stays simulated.
  bool isProjectile() const { return projectile_; }
  /// Makes the body a projectile or a simulated body again.
  void SetProjectile(bool on);
  /// Largest spin the solver allows, radians per second (7 by default).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  /// Changes the spin limit, rad/s (≥ 0).
  void SetMaxAngularVelocity(float radPerSec);

  /// Centre of mass in the object's local space, metres; automatic (from the colliders) until set.
  Vector3 centerOfMass() const;
  /// Moves the centre of mass; the body keeps its world pose and velocity.
  void SetCenterOfMass(Vector3 local);
  /// Back to the centre of mass computed from the colliders.
  void ResetCenterOfMass();
  /// Centre of mass in world space, metres.
  Vector3 worldCenterOfMass() const;
  /// Principal moments of inertia, kg·m²; recomputed from the colliders by ResetInertiaTensor.
  Vector3 inertiaTensor() const;
  /// Recomputes mass distribution from the current colliders.
  void ResetInertiaTensor();

  /// World velocity of the centre of mass, m/s; writing takes effect at once.
  Vector3 velocity() const;
  /// Sets the velocity, m/s (locked axes stay zero); non-finite values are refused.
  void SetVelocity(Vector3 v);
  /// World angular velocity, radians per second; writing takes effect at once.
  Vector3 angularVelocity() const;
  /// Sets the angular velocity, rad/s; non-finite values are refused.
  void SetAngularVelocity(Vector3 w);
  /// Length of velocity(), m/s.
  float speed() const { return velocity().magnitude(); }
  /// Velocity of a world point moving with the body, m/s.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  /// Velocity of a point given in the body's local space, m/s.
  Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

  /// World pose of the body (the object's transform); setting teleports.
  Vector3 position() const;
  /// Teleports the body (and its transform) at once; queries see it there.
  void SetPosition(Vector3 p);
  /// World rotation of the body.
  Quaternion rotation() const;
  /// Turns the body (and its transform) at once.
  void SetRotation(Quaternion q);
  /// Moves to a pose over the next step: kinematic bodies sweep there (pushing others), dynamic ones
  /// teleport.
  void MovePosition(Vector3 p);
  /// Turns to a rotation over the next step (see MovePosition).
  void MoveRotation(Quaternion q);

  /// World force (mode picks the unit: N, m/s², N·s or m/s).
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// Force in the body's local axes.
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// World torque (N·m, rad/s², N·m·s or rad/s by mode).
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// Torque in the body's local axes.
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// World force applied at a world point (adds the matching torque).
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  /// Push away from `position` falling off linearly to zero at `radius`; upwardsModifier lifts the push
  /// point.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  /// Sleeping bodies cost nothing until touched, pushed or woken.
  void Sleep();
  /// Makes a sleeping body simulate again.
  void WakeUp();
  /// True while the body sleeps (kinematic bodies never do).
  bool IsSleeping() const;

  /// Engine side: the body record while the body is in a running world (null otherwise).
  detail::BodyState* bodyState() const { return body_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLayerChanged() override;
  void OnParentChanged() override;

 private:
  friend class detail::PhysicsWorldImpl;
  detail::PhysicsWorldImpl* World() const;
  bool CheckFinite(const char* what, Vector3 v) const;
  void ApplyForce(Vector3 force, Vector3 atWorld, bool atPoint, ForceMode mode);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = 0;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  bool projectile_ = false;
  Vector3 centerOfMass_;
  bool automaticCenterOfMass_ = true;
  float maxAngularVelocity_ = 7.0f;
  int interpolation_ = 0;  // drawn poses are not interpolated; kept so scene files can carry it
  Vector3 velocity_;
  Vector3 angularVelocity_;
  detail::BodyState* body_ = nullptr;
};

}  // namespace vesk
