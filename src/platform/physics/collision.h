#pragma once
// What OnCollisionEnter/Stay/Exit receive: the other collider and the contact.
#include <vector>

#include "platform/physics/contact_point.h"

namespace vesk {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
  /// The collider that was touched (the other side of the contact).
  Collider* collider = nullptr;
  /// Its rigid body; null when it is static.
  Rigidbody* rigidbody = nullptr;
  /// Contact points of this step (empty for an exit).
  std::vector<ContactPoint> contacts;
  /// Velocity of the receiver's body minus the other's, at the start of the step, m/s.
  Vector3 relativeVelocity;
  /// Sum of the contact impulses of this step, N·s.
  Vector3 impulse;

  /// The other object and its transform (from `collider`).
  GameObject* gameObject() const;
  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  /// Contact i (the first one when out of range; a zero contact when there are none).
  ContactPoint GetContact(int i) const {
    if (contacts.empty()) return {};
    return contacts[static_cast<size_t>(i >= 0 && i < contactCount() ? i : 0)];
  }
};

}  // namespace vesk
