#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/world.h"

namespace vesk {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::Scene(World* world, std::string name) : name_(std::move(name)), world_(world) {}

Scene::~Scene() {
  // Template scenes (and scenes dropped by a failed load) free their objects
  // without callbacks: nothing in them ever woke.
  objects_.clear();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = go.get();
  objects_.push_back(std::move(go));
  if (parent) raw->transform()->SetParent(parent, false);
  // A new object in a running scene is active from its first moment.
  if (live_ && raw->activeInHierarchy()) raw->ActivateComponents();
  return raw;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (!o->transform()->parent() && !o->dead_) roots.push_back(o.get());
  return roots;
}

int Scene::rootCount() const {
  return static_cast<int>(GetRootGameObjects().size());
}

void Scene::GoLive() {
  live_ = true;
  // By index: Awake may create more objects, which wake as they are made.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o->activeInHierarchy() && !o->IsDestroyPending()) o->ActivateComponents();
  }
}

void Scene::DestroyAll() {
  if (!world_) return;
  for (const auto& o : GetRootGameObjects()) world_->DestroyNow(o);
  EraseDestroyed();
}

void Scene::EraseDestroyed() {
  // Creation order is kept; a spawned copy going back to its pool is handed over, the other
  // destroyed objects are freed.
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    std::unique_ptr<GameObject>& o = objects_[i];
    if (!o->dead_) {
      if (kept != i) objects_[kept] = std::move(o);
      ++kept;
    } else if (o->parked_ && world_) {
      world_->pools_.Keep(std::move(o));
    }
  }
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(kept), objects_.end());
}

}  // namespace vesk
