#pragma once
// The component on a vehicle's correction collider: an exact, non-convex copy
// of the visible body that bullets hit. Whatever attaches itself to the copy
// (bullet holes) is handed over to the visible body at the collider's next
// contact, so it rides along with the vehicle it was shot into.
#include <vector>

#include "platform/core/component.h"

namespace vesk {

class GameObject;
class Transform;

class MeshColliderCorrect : public Behaviour {
  VESK_COMPONENT(MeshColliderCorrect, Behaviour)

 public:
  /// Registers the fields with the type registry.
  static void Reflect(TypeBuilder<MeshColliderCorrect>& t);

  /// The vehicle's visible body mesh object; set when the collider is generated.
  Ref<GameObject> Mesh;
  /// Scratch: the active transforms found under (and including) this object at the last contact.
  std::vector<Ref<Transform>> gameobjectschilds;

  /// Moves every active object below this one directly under Mesh, keeping its world pose.
  void HandOverChildren();

 protected:
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace vesk
