// The world's side of Destroy: objects leave at the end of the frame (or after a delay), a
// game object with its whole subtree, each component told once (OnDestroy) and forgotten by
// the update lists, scheduled calls and routines.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace vesk {

void World::ScheduleDestroy(Object* o, float delay) {
  if (auto* t = dynamic_cast<Transform*>(o)) {
    Log::Error("Destroy: a Transform cannot be destroyed on its own (object \"" + t->name() +
               "\"); destroy the object");
    return;
  }
  if (delay > 0 && std::isfinite(delay)) {
    delayedDestroys_.push_back(DelayedDestroy{o->handle(), time_.time + static_cast<double>(delay)});
    return;
  }
  o->destroyPending_ = true;
  destroyQueue_.push_back(o->handle());
}

namespace {
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* k : go->transform()->children()) CollectSubtree(k->gameObject(), out);
}
}  // namespace

void World::DestroyNow(Object* o) {
  if (!o) return;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    if (go->dead_ || !go->scene() || go->scene()->world() != this) return;
    // One list per depth of destroys started from OnDestroy, each keeping its room.
    if (destroyDepth_ == destroyLists_.size()) destroyLists_.emplace_back();
    std::vector<GameObject*>& all = destroyLists_[destroyDepth_];
    all.clear();
    CollectSubtree(go, all);
    ++destroyDepth_;
    for (GameObject* g : all) g->destroyPending_ = true, g->dead_ = true;
    for (GameObject* g : all)
      for (size_t i = 0; i < g->components_.size(); ++i)
        GameObject::DeactivateComponent(g->components_[i].get(), this);
    for (GameObject* g : all)
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (c->awoken_) c->OnDestroy();
      }
    for (GameObject* g : all)
      for (auto& c : g->components_) UnregisterComponent(c.get());
    go->transform()->DetachFromParent();
    // Spawned copies that go back whole wait in their pools instead of being freed.
    pools_.Reclaim(all);
    go->scene()->EraseDestroyed();
    --destroyDepth_;
    return;
  }
  auto* c = dynamic_cast<Component*>(o);
  if (!c || !c->gameObject()) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroy: a Transform cannot be destroyed on its own (object \"" + c->name() + "\")");
    return;
  }
  GameObject* go = c->gameObject();
  if (go->dead_) return;
  c->destroyPending_ = true;
  GameObject::DeactivateComponent(c, this);
  if (c->awoken_) c->OnDestroy();
  UnregisterComponent(c);
  go->RemoveComponent(c);
}

void World::RunDestroys() {
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    if (it->due <= time_.time + 1e-9) {
      if (Object* o = Object::Resolve(it->target)) {
        o->destroyPending_ = true;
        destroyQueue_.push_back(it->target);
      }
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  // OnDestroy may destroy more: keep going until the queue is empty. The two lists trade places
  // pass by pass, each keeping its room.
  std::vector<ObjectHandle>& batch = destroyBatch_;
  while (!destroyQueue_.empty()) {
    batch.clear();
    batch.swap(destroyQueue_);
    for (ObjectHandle h : batch) DestroyNow(Object::Resolve(h));
  }
  batch.clear();
}

}  // namespace vesk
