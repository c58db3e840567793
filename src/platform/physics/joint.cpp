/*
 * Keeps the scene's joint components in step with the Bullet constraints that simulate them.
 * Enabling a joint only registers a JointState with the world. The constraint itself is made in
 * BuildJoint, once the needed bodies are in the world. Setters store their value and call Changed,
 * which marks that state for a rebuild with newly measured frames. MarkJointsDirty asks for a
 * rebuild too but keeps the frames. The world owns each JointState, and the joint's state_ pointer
 * is valid only between AddJoint and RemoveJoint.
 */
#include "platform/physics/joint.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

VESK_REGISTER(Joint)
VESK_REGISTER(HingeJoint)
VESK_REGISTER(CharacterJoint)
VESK_REGISTER(FixedJoint)

using detail::FromBt;
using detail::ToBt;

void Joint::Reflect(TypeBuilder<Joint>& t) {
  t.Purpose("The common base of physics joints: the connected body and break limits.");
  // A script's `set` goes through the setters, so the simulated constraint is built again with it.
  t.Field(VESK_PRIVATE_MEMBER(Joint, connectedBody), &Joint::SetConnectedBody)
      .Field(VESK_PRIVATE_MEMBER(Joint, anchor), &Joint::SetAnchor)
      .Field(VESK_PRIVATE_MEMBER(Joint, axis), &Joint::SetAxis)
      .Field(VESK_PRIVATE_MEMBER(Joint, enableCollision), &Joint::SetEnableCollision)
      .Field(VESK_PRIVATE_MEMBER(Joint, breakForce), &Joint::SetBreakForce)
      .Field(VESK_PRIVATE_MEMBER(Joint, breakTorque), &Joint::SetBreakTorque);
}

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& t) {
  t.Purpose("A joint that turns about one axis, optionally limited (doors, elbows, knees).");
  t.Field(VESK_PRIVATE_MEMBER(HingeJoint, useLimits), &HingeJoint::SetUseLimits)
      .Field(VESK_PRIVATE_MEMBER(HingeJoint, limits), &HingeJoint::SetLimits);
}

void CharacterJoint::Reflect(TypeBuilder<CharacterJoint>& t) {
  t.Purpose("A ball-and-socket joint with twist and swing limits (ragdoll limbs).");
  using C = CharacterJoint;
  // The setters take limits in pairs while a script sets one field at a time, so each lambda
  // passes the new value with the current value of its partner.
  t.Field(VESK_PRIVATE_MEMBER(C, swingAxis), &C::SetSwingAxis)
      .Field(VESK_PRIVATE_MEMBER(C, lowTwistLimit),
             [](C& j, const SoftJointLimit& l) { j.SetTwistLimits(l, j.highTwistLimit()); })
      .Field(VESK_PRIVATE_MEMBER(C, highTwistLimit),
             [](C& j, const SoftJointLimit& l) { j.SetTwistLimits(j.lowTwistLimit(), l); })
      .Field(VESK_PRIVATE_MEMBER(C, swing1Limit),
             [](C& j, const SoftJointLimit& l) { j.SetSwingLimits(l, j.swing2Limit()); })
      .Field(VESK_PRIVATE_MEMBER(C, swing2Limit),
             [](C& j, const SoftJointLimit& l) { j.SetSwingLimits(j.swing1Limit(), l); });
}

void FixedJoint::Reflect(TypeBuilder<FixedJoint>& t) {
  t.Purpose("Holds two bodies together rigidly.");
}

// The world lets go of the constraint in OnDestroy or ComponentDestroyed.
Joint::~Joint() = default;

// Looked up on each call rather than cached, so a Rigidbody added after the joint is found at the
// next build.
Rigidbody* Joint::body() const {
  return gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr;
}

void Joint::OnEnable() {
  if (auto* w = detail::ImplFor(*this)) w->AddJoint(*this);
}
// A joint that was never registered has no state_ and needs no world. After a removal state_ is
// null, so the second call that comes through OnDestroy does nothing.
void Joint::OnDisable() {
  if (state_)
    if (auto* w = detail::ImplFor(*this)) w->RemoveJoint(*this);
}
void Joint::OnDestroy() {
  OnDisable();
}

// Dropping framesKnown makes the next build measure the frames from the poses the bodies have
// then. For a hinge this also moves the zero of angle() to that pose. Before registration there is
// no state to mark, and the stored fields are simply read at the first build.
void Joint::Changed() {
  if (state_) {
    state_->dirty = true;
    state_->framesKnown = false;
  }
}

void Joint::SetConnectedBody(Rigidbody* b) {
  connectedBody_ = b;
  Changed();
}
void Joint::SetAnchor(Vector3 a) {
  if (!a.IsFinite())
    return Log::Error("Joint.anchor: non-finite value refused on '" + gameObject()->name() + "'");
  anchor_ = a;
  Changed();
}
void Joint::SetAxis(Vector3 a) {
  // The bound is on the squared length, so axes shorter than about 1e-6 are refused because they
  // give no reliable direction.
  if (!a.IsFinite() || a.sqrMagnitude() < 1e-12f)
    return Log::Error("Joint.axis: zero or non-finite axis refused on '" + gameObject()->name() + "'");
  axis_ = a;
  Changed();
}
void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}
void Joint::SetBreakForce(float n) {
  // Written as !(n >= 0) so that NaN is refused along with negative numbers; infinity passes.
  if (!(n >= 0)) return Log::Error("Joint.breakForce: " + std::to_string(n) + " refused (must be >= 0)");
  breakForce_ = n;
  Changed();
}
void Joint::SetBreakTorque(float n) {
  if (!(n >= 0)) return Log::Error("Joint.breakTorque: " + std::to_string(n) + " refused (must be >= 0)");
  breakTorque_ = n;
  Changed();
}

void HingeJoint::SetUseLimits(bool on) {
  useLimits_ = on;
  Changed();
}
void HingeJoint::SetLimits(const JointLimits& l) {
  // The finite checks are needed because NaN makes min > max false and would slip through. Equal
  // values pass and lock the hinge at one angle.
  if (!std::isfinite(l.min) || !std::isfinite(l.max) || l.min > l.max)
    return Log::Error("HingeJoint.limits: min must not exceed max (on '" + gameObject()->name() + "')");
  limits_ = l;
  Changed();
}
float HingeJoint::angle() const {
  // Reads 0 until a constraint exists. The cast holds because BuildJoint gives a HingeJoint
  // nothing but a btHingeConstraint.
  if (!state_ || !state_->constraint) return 0;
  return static_cast<btHingeConstraint*>(state_->constraint.get())->getHingeAngle() * Mathf::Rad2Deg;
}

void CharacterJoint::SetSwingAxis(Vector3 a) {
  if (!a.IsFinite() || a.sqrMagnitude() < 1e-12f)
    return Log::Error("CharacterJoint.swingAxis: zero or non-finite axis refused on '" +
                      gameObject()->name() + "'");
  swingAxis_ = a;
  Changed();
}
void CharacterJoint::SetTwistLimits(const SoftJointLimit& low, const SoftJointLimit& high) {
  lowTwistLimit_ = low;
  highTwistLimit_ = high;
  Changed();
}
void CharacterJoint::SetSwingLimits(const SoftJointLimit& s1, const SoftJointLimit& s2) {
  swing1Limit_ = s1;
  swing2Limit_ = s2;
  Changed();
}

namespace detail {

void PhysicsWorldImpl::AddJoint(Joint& j) {
  // A second call for a registered joint is ignored, so a joint has at most one state.
  if (j.state_) return;
  auto* s = new JointState();
  s->joint = &j;
  j.state_ = s;
  joints.push_back(s);
  // Keeps the list in creation order, whatever order the joints were enabled in.
  std::sort(joints.begin(), joints.end(), [](const JointState* a, const JointState* b) {
    return a->joint->creationIndex() < b->joint->creationIndex();
  });
}

void PhysicsWorldImpl::RemoveJoint(Joint& j) {
  JointState* s = j.state_;
  if (!s) return;
  // The constraint has to go first, while the state still knows its bodies; only then can the
  // state be unlisted and freed.
  DestroyConstraint(*s);
  joints.erase(std::remove(joints.begin(), joints.end(), s), joints.end());
  j.state_ = nullptr;
  delete s;
}

void PhysicsWorldImpl::DestroyConstraint(JointState& j) {
  if (!j.constraint) return;
  // Bullet holds a raw pointer, so the constraint leaves the world before reset() frees it. The
  // bodies are woken because a sleeping one would otherwise stay hanging where the joint held it.
  dynamics_->removeConstraint(j.constraint.get());
  if (j.a && j.a->inWorld) j.a->body->activate(true);
  if (j.b && j.b->inWorld) j.b->body->activate(true);
  j.constraint.reset();
}

void PhysicsWorldImpl::MarkJointsDirty(BodyState* b) {
  for (JointState* j : joints) {
    // Joints without a constraint are included because they may have been waiting for this body.
    // framesKnown is left alone, so the authored frames survive the rebuild.
    if (j->a == b || j->b == b || !j->constraint) {
      DestroyConstraint(*j);
      j->dirty = true;
    }
  }
}

// Builds the Bullet constraint once both bodies are in the world. The joint frames are
// taken from the bodies' poses the first time, relative to each transform, so rebuilding
// later (a limb switched to dynamic in a bent pose) keeps the limits where they were authored.
void PhysicsWorldImpl::BuildJoint(JointState& j) {
  // A joint changed while in use leaves the world before its new constraint replaces it (the world
  // must never hold a freed one).
  DestroyConstraint(j);
  Joint& joint = *j.joint;
  Rigidbody* own = joint.body();
  Rigidbody* other = joint.connectedBody();
  if (!own && !j.reported) {
    // Checked at the first step, so a scene may list the joint before its body.
    Log::Error(Describe(joint) +
               ": needs a Rigidbody on the same object; it does nothing until one is added");
    j.reported = true;
  }
  j.a = own ? own->bodyState() : nullptr;
  j.b = other ? other->bodyState() : nullptr;
  // Returns with dirty untouched, so a joint still waiting for a body is not taken as settled. A
  // null other is no obstacle: it means the world.
  if (!j.a || !j.a->inWorld || (other && (!j.b || !j.b->inWorld))) return;
  if (j.a == j.b) {
    Log::Error(Describe(joint) + ": connected to its own body; ignored");
    j.dirty = false;
    return;
  }
  j.dirty = false;
  if (!j.framesKnown) {
    Transform* t = own->transform();
    Vector3 axis = joint.axis().normalized();
    if (axis.sqrMagnitude() == 0) axis = Vector3::right;
    Vector3 second = Vector3::up;
    if (auto* cj = dynamic_cast<CharacterJoint*>(&joint)) second = cj->swingAxis();
    // The second axis must be perpendicular to the first. If the two are parallel, as with an axis
    // along up, the projection is zero and forward takes its place.
    second = Vector3::ProjectOnPlane(second, axis).normalized();
    if (second.sqrMagnitude() == 0) second = Vector3::ProjectOnPlane(Vector3::forward, axis).normalized();
    Vector3 third = Vector3::Cross(axis, second);
    // Bullet's hinge turns about the frame's z axis, the cone-twist joint twists about x.
    btMatrix3x3 basis;
    // Both orders are cyclic, so the basis stays right-handed. With axis (1,0,0) and second
    // (0,1,0), third is (0,0,1), and the hinge basis has columns (0,1,0), (0,0,1), (1,0,0).
    if (dynamic_cast<HingeJoint*>(&joint))
      basis.setValue(second.x, third.x, axis.x, second.y, third.y, axis.y, second.z, third.z, axis.z);
    else
      basis.setValue(axis.x, second.x, third.x, axis.y, second.y, third.y, axis.z, second.z, third.z);
    // Bullet bodies carry no scale, so it is applied to the anchor here: (0, 0.5, 0) under scale 2
    // becomes (0, 1, 0).
    btVector3 anchor = ToBt(Vector3::Scale(t->lossyScale(), joint.anchor()));
    j.frameA = btTransform(basis, anchor);
    btTransform worldFrame = BodyVisualPose(*j.a) * j.frameA;
    // Expresses the same world frame relative to the other body, so the joint starts with no error
    // to correct. Unrotated, with the frame at x = 2 and the other body at x = 5, frameB sits at x
    // = -3.
    j.frameB = other ? BodyVisualPose(*j.b).inverse() * worldFrame : worldFrame;
    j.framesKnown = true;
  }
  btRigidBody& ba = *j.a->body;
  // The stored frames are relative to the transform, while Bullet measures from the centre of
  // mass, so the offset is taken out here and not baked into the stored frames.
  btTransform fa = j.a->com.inverse() * j.frameA;
  btTransform fb = j.b ? j.b->com.inverse() * j.frameB : j.frameB;
  btRigidBody& bb = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
  if (auto* hj = dynamic_cast<HingeJoint*>(&joint)) {
    auto c = std::make_unique<btHingeConstraint>(ba, bb, fa, fb);
    // A Bullet hinge starts unlimited, so skipping setLimit leaves it turning freely.
    if (hj->useLimits()) {
      c->setLimit(hj->limits().min * Mathf::Deg2Rad, hj->limits().max * Mathf::Deg2Rad, 0.9f, 0.3f,
                  1.0f - hj->limits().bounciness);
    }
    j.constraint = std::move(c);
  } else if (auto* cj = dynamic_cast<CharacterJoint*>(&joint)) {
    auto c = std::make_unique<btConeTwistConstraint>(ba, bb, fa, fb);
    // The cone-twist constraint has one symmetric twist span, so the larger magnitude wins: limits
    // of -20 and 70 allow 70 degrees both ways. Swing spans are kept at 0.001 radians or more.
    float twist = std::max(std::fabs(cj->lowTwistLimit().limit), std::fabs(cj->highTwistLimit().limit));
    // Bullet's first swing span turns about the frame's z axis, the second about y (the swing axis).
    c->setLimit(std::max(1e-3f, cj->swing2Limit().limit * Mathf::Deg2Rad),
                std::max(1e-3f, cj->swing1Limit().limit * Mathf::Deg2Rad), twist * Mathf::Deg2Rad);
    j.constraint = std::move(c);
  } else {
    j.constraint = std::make_unique<btFixedConstraint>(ba, bb, fa, fb);
  }
  float dt = lastDt_;
  // Bullet compares one impulse per step, so the smaller limit is multiplied by the step: 500 and
  // 200 with a step of 0.02 s give 4. The value is fixed until the next rebuild.
  float breakImpulse = std::min(joint.breakForce(), joint.breakTorque()) * dt;
  if (breakImpulse < 1e29f) j.constraint->setBreakingImpulseThreshold(breakImpulse);
  // Bullet's flag disables collisions between the linked bodies, hence the negation.
  dynamics_->addConstraint(j.constraint.get(), !joint.enableCollision());
  ba.activate(true);
  // Without a second body, bb is Bullet's shared fixed body, which needs no waking.
  if (j.b) bb.activate(true);
}

}  // namespace detail
}  // namespace vesk
