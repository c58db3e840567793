#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

enum class Space { World, Self };

/// Editor/saving flags of an object's transform.
enum HideFlags : int { HideNone = 0, HideInHierarchy = 1, DontSave = 2, HideAndDontSave = 3 };

class Transform : public Component {
  VESK_COMPONENT(Transform, Component)

 public:
  Transform() = default;
  static void Reflect(TypeBuilder<Transform>& t);

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion rotation() const;
  /// Sets the world rotation (normalised; a zero or invalid rotation becomes identity).
  void SetRotation(Quaternion q);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  /// Euler angles in degrees, each read back in [0, 360).
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  /// World scale as far as a product of scales can express it.
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  /// Turns the object so its forward (or up) axis points along `d`.
  void SetForward(Vector3 d);
  void SetUp(Vector3 d);

  Transform* parent() const { return parent_; }
  /// Re-parents; keeps the world pose when worldPositionStays, else keeps the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// A descendant by name or by path "Child/Grandchild"; null when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;

  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);
  void LookAt(const Transform* target, Vector3 worldUp = Vector3::up);

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 InverseTransformVector(Vector3 v) const;

  int hideFlags = HideNone;
  /// Set whenever this transform or an ancestor moves; users clear it.
  bool hasChanged = false;
  /// Bumped on every pose change of this transform or an ancestor (physics uses it to see teleports).
  uint32_t poseVersion() const { return poseVersion_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class World;
  friend class SpawnPools;
  /// World pose: position, rotation and scale as far as a product of scales can express it.
  struct Pose {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one;
  };
  /// The world pose, worked out again only after this transform or an ancestor changed.
  const Pose& WorldPose() const;
  void MarkChanged();
  void DetachFromParent();
  static void NotifyParentChanged(Transform* t);
  static void InvalidateWorldPoses(Transform* t);

  Vector3 localPosition_;
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t poseVersion_ = 0;
  // Cached world pose; every change of this transform or an ancestor marks it stale.
  mutable Pose world_;
  mutable bool worldStale_ = true;
};

}  // namespace vesk

VESK_ENUM(vesk::Space, "World", "Self")
