/*
 * Looks up a live object in the active scene by bare name or by slash-separated path.
 */
#include "platform/ui/ui.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace vesk {

GameObject* UI::Find(std::string_view path) {
  World* world = World::Current();
  if (!world || path.empty()) return nullptr;
  Scene& scene = world->activeScene();
  if (path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) {
    for (const auto& o : scene.objects())
      if (o->name() == path && !o->IsDestroyPending()) return o.get();
    return nullptr;
  }
  const std::string_view rootName = path.substr(0, slash);
  // Several roots may share a name, so a failed child lookup moves on to the next one: for
  // "Canvas/Jump", a first Canvas without Jump does not end the search.
  for (GameObject* root : scene.GetRootGameObjects()) {
    if (root->name() != rootName || root->IsDestroyPending()) continue;
    if (Transform* t = root->transform()->Find(path.substr(slash + 1));
        t && !t->gameObject()->IsDestroyPending())
      return t->gameObject();
  }
  return nullptr;
}

}  // namespace vesk
