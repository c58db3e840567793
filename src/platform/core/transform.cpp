/*
 * Stores each pose relative to the parent and works out the world pose on demand. World-space
 * setters convert their input through the parent's world pose, store the local result and call
 * MarkChanged, which marks the whole subtree stale. The next WorldPose call rebuilds the cache,
 * climbing only as far as the nearest ancestor that is still fresh. Parent pointers and child
 * lists must change together, and the movement helpers all end in the setters, so the same checks
 * and change marks apply to them.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"

namespace vesk {

VESK_REGISTER(Transform)

void Transform::Reflect(TypeBuilder<Transform>& t) {
  t.Purpose("An object's place, rotation and scale, and its place in the hierarchy.");
  t.DisallowMultiple()
      .Property("position", &Transform::position, &Transform::SetPosition)
      .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property("rotation", &Transform::rotation, &Transform::SetRotation)
      .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Property("lossyScale", &Transform::lossyScale);
}

namespace {
// A scale near zero gives 0 instead of a huge or infinite factor. Under a parent whose x scale is
// 0, any world x therefore becomes local x 0.
float SafeInverse(float s) {
  return Mathf::Abs(s) < 1e-12f ? 0.0f : 1.0f / s;
}
Vector3 InverseScale(Vector3 s) {
  return Vector3(SafeInverse(s.x), SafeInverse(s.y), SafeInverse(s.z));
}
}  // namespace

const Transform::Pose& Transform::WorldPose() const {
  if (!worldStale_) return world_;
  // The parent's pose composed with this one's local pose: the same arithmetic, step for step,
  // as walking down from the root.
  static const Pose kRoot;
  const Pose& up = parent_ ? parent_->WorldPose() : kRoot;
  // Scale first, then rotate, then offset. Under an unrotated parent at (10, 0, 0) with scale 2,
  // local (1, 0, 0) lands at (12, 0, 0); InverseTransformPoint undoes the steps in reverse: (12 -
  // 10) / 2 = 1.
  world_.position = up.position + up.rotation * Vector3::Scale(up.scale, localPosition_);
  world_.rotation = up.rotation * localRotation_;
  // Scales multiply axis by axis and ignore rotation: a child turned 90 degrees under scale (2, 1,
  // 1) still gets the 2 on its own x.
  world_.scale = Vector3::Scale(up.scale, localScale_);
  worldStale_ = false;
  return world_;
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  return WorldPose().position;
}

void Transform::SetPosition(Vector3 p) {
  // A NaN or infinity stored here would spread into the world pose of every descendant.
  if (!p.IsFinite()) {
    Log::Error("Transform.position of \"" + name() + "\": refusing a position that is not finite");
    return;
  }
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkChanged();
}

void Transform::SetLocalPosition(Vector3 p) {
  if (!p.IsFinite()) {
    Log::Error("Transform.localPosition of \"" + name() + "\": refusing a position that is not finite");
    return;
  }
  localPosition_ = p;
  MarkChanged();
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  return WorldPose().rotation;
}

void Transform::SetRotation(Quaternion q) {
  q = Quaternion::NormalizeSafe(q);
  // World rotation is parent * local, so multiplying by the parent's inverse on the left leaves
  // the local part.
  localRotation_ = parent_ ? Quaternion::NormalizeSafe(Quaternion::Inverse(parent_->rotation()) * q) : q;
  MarkChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = Quaternion::NormalizeSafe(q);
  MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
  if (!s.IsFinite()) {
    Log::Error("Transform.localScale of \"" + name() + "\": refusing a scale that is not finite");
    return;
  }
  localScale_ = s;
  MarkChanged();
}

Vector3 Transform::lossyScale() const {
  return WorldPose().scale;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetForward(Vector3 d) {
  // This is a squared length, so directions shorter than 1e-6 are ignored and the rotation stays
  // as it was.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d));
}

void Transform::SetUp(Vector3 d) {
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::FromToRotation(Vector3::up, d));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  // Only the cached poses are dropped here; hasChanged and poseVersion_ are left to the caller,
  // and SetParent updates them through MarkChanged.
  InvalidateWorldPoses(this);
}

void Transform::InvalidateWorldPoses(Transform* t) {
  t->worldStale_ = true;
  for (Transform* c : t->children_) InvalidateWorldPoses(c);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A cycle would make the walks up parent_ and the recursion down children_ run without end.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) {
    Log::Error("Transform.SetParent: \"" + name() + "\" cannot become a child of its own descendant");
    return;
  }
  if (newParent && newParent->gameObject()->scene() != gameObject()->scene()) {
    Log::Error("Transform.SetParent: \"" + name() + "\" and \"" + newParent->name() +
               "\" are in different scenes");
    return;
  }
  // Copied before detaching, because the old world pose cannot be worked out once the link to the
  // old parent is gone.
  Pose world = WorldPose();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  if (worldPositionStays) {
    if (newParent) {
      Pose p = newParent->WorldPose();
      // Solves WorldPose's formulas for the local values. Under an unrotated parent of scale 2, a
      // world scale of 1 becomes a local scale of 0.5.
      localPosition_ = Vector3::Scale(InverseScale(p.scale),
                                      Quaternion::Inverse(p.rotation) * (world.position - p.position));
      localRotation_ = Quaternion::NormalizeSafe(Quaternion::Inverse(p.rotation) * world.rotation);
      localScale_ = Vector3::Scale(InverseScale(p.scale), world.scale);
    } else {
      localPosition_ = world.position;
      localRotation_ = world.rotation;
      localScale_ = world.scale;
    }
  }
  MarkChanged();
  GameObject* go = gameObject();
  bool parentActive = !newParent || newParent->gameObject()->activeInHierarchy();
  go->UpdateActiveInHierarchy(parentActive);
  NotifyParentChanged(this);
}

// Every object of the moved subtree now hangs off new ancestors (a collider
// deep inside may belong to another body now).
void Transform::NotifyParentChanged(Transform* t) {
  GameObject* go = t->gameObject();
  // Indexed loops read the size again on each pass, so a callback that appends a component does
  // not leave a dangling iterator.
  for (size_t i = 0; i < go->components().size(); ++i) go->components()[i]->OnParentChanged();
  for (size_t i = 0; i < t->children_.size(); ++i) NotifyParentChanged(t->children_[i]);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Transform.GetChild: index " + std::to_string(index) + " out of range on \"" + name() + "\"");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    // Roots have no parent list, so their order comes from the scene; 0 is also the answer when
    // the object is not in it.
    const auto roots = gameObject()->scene()->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == gameObject()) return static_cast<int>(i);
    return 0;
  }
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, when the list is one shorter: with three children, index 5 becomes
  // 2, which inserts at the end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// Each path part is matched against direct children only, and the first match is final: with two
// children named "Arm", "Arm/Hand" looks only in the first. An empty path returns this transform,
// and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// The walk starts at this transform, so it counts as a child of itself; a null other gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  // Turned but not scaled, so a delta of length 1 moves the object one world unit whatever its
  // scale.
  if (relativeTo == Space::Self) delta = TransformDirection(delta);
  SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion r = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes; on the left, as below, about the
  // world's.
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  Quaternion r = Quaternion::AngleAxis(angle, axis);
  // Swings the offset from the pivot: 180 degrees about y around the origin takes (1, 0, 0) to
  // (-1, 0, 0).
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  Vector3 d = worldPosition - position();
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  const Pose& w = WorldPose();
  return w.position + w.rotation * Vector3::Scale(w.scale, p);
}

Vector3 Transform::TransformVector(Vector3 v) const {
  const Pose& w = WorldPose();
  return w.rotation * Vector3::Scale(w.scale, v);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  const Pose& w = WorldPose();
  return Vector3::Scale(InverseScale(w.scale), Quaternion::Inverse(w.rotation) * (p - w.position));
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  const Pose& w = WorldPose();
  return Vector3::Scale(InverseScale(w.scale), Quaternion::Inverse(w.rotation) * v);
}

// Descends even when the pose is already stale, because each change must also raise poseVersion_
// and set hasChanged on every descendant.
void Transform::MarkChanged() {
  hasChanged = true;
  worldStale_ = true;
  ++poseVersion_;
  for (Transform* c : children_) c->MarkChanged();
}

}  // namespace vesk
