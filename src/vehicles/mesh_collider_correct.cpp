/*
 * On each new contact, collects the transforms beneath this object and moves them one by one under
 * the visible body mesh; without children or a mesh, nothing moves.
 */
#include "vehicles/mesh_collider_correct.h"

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"

namespace vesk {

VESK_REGISTER(MeshColliderCorrect)

void MeshColliderCorrect::Reflect(TypeBuilder<MeshColliderCorrect>& t) {
  t.Purpose("Keeps a vehicle's mesh collider from catching on the ground by a simpler correction collider.");
  t.Hidden(VESK_MEMBER(MeshColliderCorrect, Mesh)).Field(VESK_MEMBER(MeshColliderCorrect, gameobjectschilds));
  t.Method(VESK_MEMBER(MeshColliderCorrect, HandOverChildren));
}

void MeshColliderCorrect::OnCollisionEnter(const Collision& /*collision*/) {
  HandOverChildren();
}

void MeshColliderCorrect::HandOverChildren() {
  Transform* self = transform();
  if (self->childCount() == 0) return;
  gameobjectschilds.clear();
  // Collected in full before any move, since reparenting changes the hierarchy being walked.
  for (Transform* t : GetComponentsInChildren<Transform>()) gameobjectschilds.emplace_back(t);
  GameObject* mesh = Mesh;
  if (!mesh) return;
  // Nested children become direct children of the body too.
  for (const Ref<Transform>& ref : gameobjectschilds) {
    Transform* t = ref;
    // The collected list includes this object itself, which must keep its own place.
    if (t && t != self) t->SetParent(mesh->transform(), true);
  }
}

}  // namespace vesk
