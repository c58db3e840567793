/*
 * Gives a game object a Bullet body and keeps the component's own settings in step with it.
 * Enabling asks the physics world for a body and disabling hands it back; in between, body_ points
 * at the shared record that the world's step also reads and writes. Setters check their input,
 * store it in the component, then refresh, rebuild or write to the live body if there is one, so a
 * setting made without a body is kept in the component. Forces and velocities go straight to
 * Bullet, while MovePosition and MoveRotation leave a request that the next PreStep carries out.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/detail/physics_world_impl.h"

namespace vesk {

VESK_REGISTER(Rigidbody)

using detail::FromBt;
using detail::ToBt;

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Purpose("Makes its object a simulated body: mass, velocity, forces, gravity, constraints.");
  t.DisallowMultiple();
  // A script's `set` of a field goes through its setter, so the simulated body takes it at once.
  t.Field(VESK_PRIVATE_MEMBER(Rigidbody, mass), &Rigidbody::SetMass)
      .Unit("kg")
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, drag), &Rigidbody::SetDrag)
      .Unit("per second")
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, angularDrag), &Rigidbody::SetAngularDrag)
      .Unit("per second")
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, useGravity), &Rigidbody::SetUseGravity)
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, isKinematic), &Rigidbody::SetIsKinematic)
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, constraints), &Rigidbody::SetConstraints)
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, collisionDetectionMode), &Rigidbody::SetCollisionDetectionMode)
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, centerOfMass), &Rigidbody::SetCenterOfMass)
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, automaticCenterOfMass),
             [](Rigidbody& rb, bool automatic) {
               // Switching automatic off pins the centre where it is now: centerOfMass() reads the
               // live body's value, and SetCenterOfMass stores it as the explicit one, so the body
               // does not jump to an older stored centre.
               if (automatic)
                 rb.ResetCenterOfMass();
               else
                 rb.SetCenterOfMass(rb.centerOfMass());
             })
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, maxAngularVelocity), &Rigidbody::SetMaxAngularVelocity)
      .Unit("radians per second")
      .Field(VESK_PRIVATE_MEMBER(Rigidbody, interpolation))
      .SetOnlyInFiles()
      // The body's live motion: watching reads the simulation and setting pushes the body.
      .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
      .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
  t.Method(VESK_MEMBER(Rigidbody, WakeUp))
      .Method(VESK_MEMBER(Rigidbody, Sleep))
      .Method(VESK_MEMBER(Rigidbody, ResetInertiaTensor));
}

// The world lets go of the body in OnDestroy or ComponentDestroyed, before the component is freed.
Rigidbody::~Rigidbody() = default;

// Null for a template, or for an object whose scene is not live or has no world, so callers test
// the result even when body_ is set.
detail::PhysicsWorldImpl* Rigidbody::World() const {
  return detail::ImplFor(*this);
}

namespace {
// Three %g numbers take at most about 45 characters with the punctuation, well inside the buffer;
// NaN and infinity print as words, which is what the log needs here.
std::string Vec(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buf;
}
}  // namespace

// Guards the vector inputs before they reach Bullet, where one NaN would spread through the solver
// to whatever the body touches. `what` is the member name shown in the log; on false the caller
// must return without changing anything.
bool Rigidbody::CheckFinite(const char* what, Vector3 v) const {
  if (v.IsFinite()) return true;
  Log::Error(std::string("Rigidbody.") + what + ": non-finite value " + Vec(v) + " refused on '" +
             gameObject()->name() + "'");
  return false;
}

// ---- lifetime ----

void Rigidbody::OnEnable() {
  if (auto* w = World()) w->AddBody(*this);
}
// Also reached through OnDestroy, possibly after the world has already cleared body_
// (PhysicsWorldImpl::Clear does so), hence the test before asking for a removal.
void Rigidbody::OnDisable() {
  if (body_)
    if (auto* w = World()) w->RemoveBody(*this);
}
void Rigidbody::OnDestroy() {
  OnDisable();
}
void Rigidbody::OnLayerChanged() {
  if (body_)
    if (auto* w = World()) w->UpdateBodyLayer(*body_);
}
void Rigidbody::OnParentChanged() {
  if (auto* w = World()) w->Reattach(*gameObject());
}

// ---- settings ----

void Rigidbody::SetMass(float kg) {
  // Written as !(kg > 0) rather than kg <= 0 because every comparison with NaN is false: this form
  // refuses NaN along with zero and negatives. The isfinite test is then left to catch infinity.
  // The drag and spin limit setters use the same pattern but let zero through.
  if (!(kg > 0) || !std::isfinite(kg)) {
    Log::Error("Rigidbody.mass: " + std::to_string(kg) + " refused on '" + gameObject()->name() +
               "' (must be a positive number)");
    return;
  }
  mass_ = kg;
  if (body_) {
    if (auto* w = World()) w->RefreshBody(*body_);
    body_->wheelMassesDirty = true;
  }
}

void Rigidbody::SetDrag(float d) {
  if (!(d >= 0) || !std::isfinite(d)) {
    Log::Error("Rigidbody.drag: " + std::to_string(d) + " refused on '" + gameObject()->name() +
               "' (must be >= 0)");
    return;
  }
  if (d == drag_) return;
  drag_ = d;
  if (body_)
    if (auto* w = World()) w->RefreshBody(*body_);
}

void Rigidbody::SetAngularDrag(float d) {
  if (!(d >= 0) || !std::isfinite(d)) {
    Log::Error("Rigidbody.angularDrag: " + std::to_string(d) + " refused on '" + gameObject()->name() +
               "' (must be >= 0)");
    return;
  }
  if (d == angularDrag_) return;
  angularDrag_ = d;
  if (body_)
    if (auto* w = World()) w->RefreshBody(*body_);
}

void Rigidbody::SetUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  if (body_)
    if (auto* w = World()) {
      w->RefreshBody(*body_);
      // Bullet does not integrate a sleeping body, so one resting in mid-air would stay there
      // after gravity is turned on unless it is woken.
      body_->body->activate(true);
    }
}

void Rigidbody::SetIsKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  // Kinematic state, projectile mode and centre of mass go through RebuildBody, whereas mass,
  // drag, gravity use, constraints and detection mode only need RefreshBody.
  if (body_)
    if (auto* w = World()) w->RebuildBody(*body_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  // Bits outside FreezeAll are dropped before the comparison, so a value differing only in unknown
  // bits counts as no change.
  int v = static_cast<int>(c) & static_cast<int>(RigidbodyConstraints::FreezeAll);
  if (v == constraints_) return;
  constraints_ = v;
  if (body_)
    if (auto* w = World()) {
      w->RefreshBody(*body_);
      // Zero the locked parts of the motion at once, as the solver would from the next step.
      btRigidBody* b = body_->body.get();
      // Runs after RefreshBody so that the factors are the ones belonging to the new constraints.
      // With a linear factor of (1, 0, 1), a velocity of (3, 4, 0) becomes (3, 0, 0).
      b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
      b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
    }
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  if (m == collisionDetectionMode_) return;
  collisionDetectionMode_ = m;
  if (body_)
    if (auto* w = World()) w->RefreshBody(*body_);
}

void Rigidbody::SetProjectile(bool on) {
  if (on == projectile_) return;
  projectile_ = on;
  if (body_)
    if (auto* w = World()) w->RebuildBody(*body_);
}

void Rigidbody::SetMaxAngularVelocity(float radPerSec) {
  if (!(radPerSec >= 0) || !std::isfinite(radPerSec)) {
    Log::Error("Rigidbody.maxAngularVelocity: " + std::to_string(radPerSec) + " refused on '" +
               gameObject()->name() + "' (must be >= 0)");
    return;
  }
  maxAngularVelocity_ = radPerSec;
  // No refresh is needed: PostStep reads this limit after each step and scales a faster spin down
  // with its axis kept. With a limit of 7, a spin of 14 is multiplied by 0.5.
  if (body_) body_->maxAngularVelocity = radPerSec;
}

// ---- mass distribution ----

Vector3 Rigidbody::centerOfMass() const {
  if (body_) return FromBt(body_->com.getOrigin());
  return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
  if (!CheckFinite("centerOfMass", local)) return;
  centerOfMass_ = local;
  automaticCenterOfMass_ = false;
  if (body_)
    if (auto* w = World()) w->RebuildBody(*body_);
}

void Rigidbody::ResetCenterOfMass() {
  automaticCenterOfMass_ = true;
  if (body_)
    if (auto* w = World()) w->RebuildBody(*body_);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (body_) return FromBt(body_->body->getCenterOfMassPosition());
  return transform()->TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::inertiaTensor() const {
  // unitInertia is the inertia for one kilogram, so the current mass scales it. Without a body
  // there are no shapes to work from, and the mass is returned on all three axes.
  if (body_) return FromBt(body_->unitInertia * mass_);
  return Vector3::one * mass_;
}

void Rigidbody::ResetInertiaTensor() {
  if (body_)
    if (auto* w = World()) w->RebuildBody(*body_);
}

// ---- motion ----

Vector3 Rigidbody::velocity() const {
  return body_ ? FromBt(body_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!CheckFinite("velocity", v)) return;
  velocity_ = v;
  if (!body_) return;
  btRigidBody* b = body_->body.get();
  // The factor removes motion along frozen axes, so velocity() may read back less than was set,
  // while velocity_ keeps the full request.
  b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
  // A zero velocity does not wake the body, so stopping something already asleep leaves it asleep.
  if (v.sqrMagnitude() > 0) b->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ ? FromBt(body_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!CheckFinite("angularVelocity", w)) return;
  angularVelocity_ = w;
  if (!body_) return;
  btRigidBody* b = body_->body.get();
  b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
  if (w.sqrMagnitude() > 0) b->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  // Velocity of the centre of mass plus spin cross offset. A spin of (0, 2, 0) at an offset of (1,
  // 0, 0) adds (0, 0, -2).
  if (!body_) return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
  btRigidBody* b = body_->body.get();
  return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const {
  return GetPointVelocity(transform()->TransformPoint(localPoint));
}

Vector3 Rigidbody::position() const {
  return transform()->position();
}
void Rigidbody::SetPosition(Vector3 p) {
  if (!CheckFinite("position", p)) return;
  // The transform moves first because the teleport brings the body to the transform's pose, just
  // as PreStep does for transforms moved by other code.
  transform()->SetPosition(p);
  // Queries made before the next step already see the body at its new place.
  if (body_)
    if (auto* w = World()) w->TeleportBody(*body_);
}
Quaternion Rigidbody::rotation() const {
  return transform()->rotation();
}
void Rigidbody::SetRotation(Quaternion q) {
  if (!q.IsFinite()) {
    Log::Error("Rigidbody.rotation: non-finite rotation refused on '" + gameObject()->name() + "'");
    return;
  }
  transform()->SetRotation(q);
  if (body_)
    if (auto* w = World()) w->TeleportBody(*body_);
}

void Rigidbody::MovePosition(Vector3 p) {
  if (!CheckFinite("MovePosition", p)) return;
  if (!body_) {
    transform()->SetPosition(p);
    return;
  }
  // Nothing moves until PreStep, so position() still gives the old place and a second call before
  // the step replaces the first. The flag is separate from the rotation's: when only one is set,
  // PreStep takes the other half from the current pose. Kinematic bodies then sweep to the target;
  // dynamic ones are placed there.
  body_->hasMovePosition = true;
  body_->movePosition = ToBt(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!q.IsFinite()) {
    Log::Error("Rigidbody.MoveRotation: non-finite rotation refused on '" + gameObject()->name() + "'");
    return;
  }
  if (!body_) {
    transform()->SetRotation(q);
    return;
  }
  body_->hasMoveRotation = true;
  body_->moveRotation = ToBt(Quaternion::NormalizeSafe(q));
}

// Common end of the force methods; does nothing without a body or on a kinematic one. Force and
// Acceleration accumulate over the step, Impulse and VelocityChange act at once. For a 2 kg body,
// a value of 10 and a 0.02 s step, the speed gained is 0.1, 0.2, 5 and 10 in the order of the
// cases.
void Rigidbody::ApplyForce(Vector3 force, Vector3 atWorld, bool atPoint, ForceMode mode) {
  if (!body_ || body_->kinematic) return;
  btRigidBody* b = body_->body.get();
  btVector3 f = ToBt(force);
  // Bullet wants the offset from the centre of mass in world axes, not from the object's origin;
  // this offset is what turns an off-centre push into spin.
  btVector3 rel = atPoint ? ToBt(atWorld) - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
  switch (mode) {
    case ForceMode::Force:
      atPoint ? b->applyForce(f, rel) : b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      atPoint ? b->applyForce(f * mass_, rel) : b->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      atPoint ? b->applyImpulse(f, rel) : b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      atPoint ? b->applyImpulse(f * mass_, rel) : b->applyCentralImpulse(f * mass_);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (CheckFinite("AddForce", force)) ApplyForce(force, Vector3::zero, false, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  if (CheckFinite("AddRelativeForce", force))
    ApplyForce(transform()->TransformDirection(force), Vector3::zero, false, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (CheckFinite("AddForceAtPosition", force) && CheckFinite("AddForceAtPosition", position))
    ApplyForce(force, position, true, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!CheckFinite("AddTorque", torque) || !body_ || body_->kinematic) return;
  btRigidBody* b = body_->body.get();
  btVector3 t = ToBt(torque);
  // Acceleration and velocity-change modes ignore the mass distribution: scale by the world inertia.
  btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
  // `inertia` holds the inverse world tensor, so inverting it again gives the real one, and torque
  // = inertia * acceleration. With an inertia of 4 about an axis, an acceleration of 3 needs a
  // torque of 12. A tensor that cannot be inverted yields no torque.
  auto throughInertia = [&](const btVector3& v) {
    btVector3 out(0, 0, 0);
    btMatrix3x3 inv = inertia;
    if (inv.determinant() != 0) out = inv.inverse() * v;
    return out;
  };
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      b->applyTorque(throughInertia(t));
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // Already a change of spin, so it is added directly, with no inertia involved; the factor
      // has to be applied by hand to keep frozen axes still.
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
  if (CheckFinite("AddRelativeTorque", torque)) AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
      !CheckFinite("AddExplosionForce", position))
    return;
  Vector3 com = worldCenterOfMass();
  // Lowering the origin tilts the push upwards. The distance, and so the range test and falloff,
  // is measured from this lowered point too.
  Vector3 origin = position - Vector3::up * upwardsModifier;
  Vector3 d = com - origin;
  float distance = d.magnitude();
  if (radius > 0 && distance > radius) return;
  // Linear falloff: at distance 4 with radius 10 the body gets 0.6 of the force, and at the edge
  // none. A radius of zero or less means full force at any distance.
  float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  // A body centred on the origin has no direction to be pushed in, and dividing by a near-zero
  // distance would blow up, so it goes straight up.
  Vector3 dir = distance > 1e-5f ? d / distance : Vector3::up;
  ApplyForce(dir * (force * falloff), com, false, mode);
}

void Rigidbody::Sleep() {
  if (body_ && !body_->kinematic) {
    // Velocities are cleared before the state changes so that a later WakeUp does not resume the
    // old motion.
    body_->body->setLinearVelocity(btVector3(0, 0, 0));
    body_->body->setAngularVelocity(btVector3(0, 0, 0));
    body_->body->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (body_) body_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return body_ && !body_->kinematic && !body_->body->isActive();
}

}  // namespace vesk
