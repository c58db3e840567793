#include "platform/core/spawn_pools.h"

#include <algorithm>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"

namespace vesk {

struct SpawnCopy {
  SpawnPools::Pool* pool = nullptr;
  /// The copy's objects in the template's order (depth first, the root first).
  std::vector<GameObject*> members;
  /// The same objects while the copy waits in its pool (the scene owns them otherwise).
  std::vector<std::unique_ptr<GameObject>> waiting;
  bool parked = false;
};

// One template's pool, and the template's shape as its copies were made from it.
struct SpawnPools::Pool {
  ObjectHandle originalHandle;
  const GameObject* original = nullptr;
  /// The template's objects depth first, each one's parent (its index; the root has none),
  /// how many children it has and the types of its components.
  std::vector<const GameObject*> sources;
  std::vector<uint32_t> parents;
  std::vector<uint32_t> childCounts;
  std::vector<std::vector<const TypeInfo*>> types;
  /// The fields a copy takes from the template, per object and component (Transform left out).
  std::vector<std::vector<std::vector<const FieldInfo*>>> fields;
  /// Every copy kept track of, alive or waiting, and the waiting ones (the last parked on top).
  std::vector<std::unique_ptr<SpawnCopy>> copies;
  std::vector<SpawnCopy*> idle;
};

namespace {

void CollectPreorder(const GameObject* go, std::vector<const GameObject*>& out,
                     std::vector<uint32_t>& parents, uint32_t parent) {
  const auto self = static_cast<uint32_t>(out.size());
  out.push_back(go);
  parents.push_back(parent);
  for (Transform* k : go->transform()->children()) CollectPreorder(k->gameObject(), out, parents, self);
}

void CollectMembers(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* k : go->transform()->children()) CollectMembers(k->gameObject(), out);
}

bool SameTypes(const GameObject& go, const std::vector<const TypeInfo*>& types) {
  const auto& comps = go.components();
  if (comps.size() != types.size()) return false;
  for (size_t i = 0; i < comps.size(); ++i)
    if (&comps[i]->GetType() != types[i]) return false;
  return true;
}

// Whether the template below `go` still has the shape the pool recorded, from `index` on.
bool ShapeHolds(const GameObject* go, const std::vector<const GameObject*>& sources,
                const std::vector<std::vector<const TypeInfo*>>& types, size_t& index) {
  if (index >= sources.size() || sources[index] != go || !SameTypes(*go, types[index])) return false;
  ++index;
  for (Transform* k : go->transform()->children())
    if (!ShapeHolds(k->gameObject(), sources, types, index)) return false;
  return true;
}

}  // namespace

SpawnPools::SpawnPools() = default;

SpawnPools::~SpawnPools() {
  Clear();
}

SpawnPools::Pool* SpawnPools::Find(const GameObject* original) const {
  for (const auto& p : pools_)
    if (p->original == original && Object::Resolve(p->originalHandle) == original) return p.get();
  return nullptr;
}

bool SpawnPools::Fits(const SpawnCopy& copy, const GameObject* original) const {
  const Pool& pool = *copy.pool;
  size_t index = 0;
  return Object::Resolve(pool.originalHandle) == original &&
         ShapeHolds(original, pool.sources, pool.types, index) && index == pool.sources.size();
}

size_t SpawnPools::waiting(const GameObject* original) const {
  const Pool* p = Find(original);
  return p ? p->idle.size() : 0;
}

size_t SpawnPools::kept(const GameObject* original) const {
  const Pool* p = Find(original);
  return p ? p->copies.size() : 0;
}

void SpawnPools::Drop(SpawnCopy* copy) {
  Pool& pool = *copy->pool;
  if (copy->parked) {
    std::erase(pool.idle, copy);
    copy->waiting.clear();  // the waiting objects hold only each other: freed without callbacks
  } else {
    for (GameObject* m : copy->members) {
      m->spawnCopy_ = nullptr;
      m->spawnIndex_ = 0;
      m->parked_ = false;
    }
  }
  std::erase_if(pool.copies, [copy](const auto& c) { return c.get() == copy; });
}

void SpawnPools::Flush(const GameObject* original) {
  // By pointer alone: a template being freed still names its pool.
  for (auto it = pools_.begin(); it != pools_.end(); ++it) {
    if ((*it)->original != original) continue;
    Pool& pool = **it;
    while (!pool.copies.empty()) Drop(pool.copies.back().get());
    pools_.erase(it);
    return;
  }
}

void SpawnPools::Clear() {
  while (!pools_.empty()) Flush(pools_.back()->original);
}

void SpawnPools::Track(const GameObject* original, GameObject* root) {
  Pool* pool = Find(original);
  if (pool && pool->copies.empty() && pool->idle.empty()) {
    // Nothing made from the recorded shape is left: record it again (the template may have changed).
    Flush(original);
    pool = nullptr;
  }
  if (pool) {
    size_t index = 0;
    if (!ShapeHolds(original, pool->sources, pool->types, index) || index != pool->sources.size()) {
      Flush(original);
      pool = nullptr;
    }
  }
  if (!pool) {
    // A template freed and another made at its address leaves a pool no handle resolves to.
    std::erase_if(pools_, [this](const auto& p) {
      if (Object::Resolve(p->originalHandle) == p->original) return false;
      while (!p->copies.empty()) Drop(p->copies.back().get());
      return true;
    });
    auto made = std::make_unique<Pool>();
    made->originalHandle = original->handle();
    made->original = original;
    CollectPreorder(original, made->sources, made->parents, 0);
    made->childCounts.assign(made->sources.size(), 0);
    for (size_t i = 1; i < made->sources.size(); ++i) ++made->childCounts[made->parents[i]];
    for (const GameObject* src : made->sources) {
      auto& types = made->types.emplace_back();
      auto& fields = made->fields.emplace_back();
      for (const auto& c : src->components()) {
        types.push_back(&c->GetType());
        auto& own = fields.emplace_back();
        for (const FieldInfo* f : c->GetType().AllFields())
          if (!f->hidden) own.push_back(f);
      }
    }
    pool = made.get();
    pools_.push_back(std::move(made));
  }

  auto copy = std::make_unique<SpawnCopy>();
  copy->pool = pool;
  CollectMembers(root, copy->members);
  // A component the copy could not take (a second one of a single-instance type) leaves it
  // another shape than its template's: such a copy is not pooled.
  if (copy->members.size() != pool->sources.size()) return;
  for (size_t i = 0; i < copy->members.size(); ++i)
    if (!SameTypes(*copy->members[i], pool->types[i])) return;
  copy->waiting.resize(copy->members.size());
  for (size_t i = 0; i < copy->members.size(); ++i) {
    copy->members[i]->spawnCopy_ = copy.get();
    copy->members[i]->spawnIndex_ = static_cast<uint32_t>(i);
  }
  pool->copies.push_back(std::move(copy));
  // Room for every copy to wait at once (a broken crate sends all the holes on it back together).
  pool->idle.reserve(pool->copies.size());
}

void SpawnPools::Reclaim(const std::vector<GameObject*>& destroyed) {
  for (GameObject* g : destroyed) {
    SpawnCopy* copy = g->spawnCopy_;
    if (!copy || g->parked_) continue;
    GameObject* root = copy->members.front();
    if (g != root) {
      // A part destroyed without its copy: the copy no longer has its template's shape.
      if (!root->dead_) Drop(copy);
      continue;
    }
    bool whole = open_ && Fits(*copy, copy->pool->original);
    const Pool& pool = *copy->pool;
    for (size_t i = 0; whole && i < copy->members.size(); ++i) {
      GameObject* m = copy->members[i];
      Transform* parent = m->transform()->parent();
      whole = m->dead_ && SameTypes(*m, pool.types[i]) &&
              (i == 0 || parent == copy->members[pool.parents[i]]->transform());
      // Its own children in the template's order; anything else under it was stuck on later.
      uint32_t own = 0, last = 0;
      for (Transform* k : m->transform()->children()) {
        const GameObject* kid = k->gameObject();
        if (kid->spawnCopy_ != copy) continue;
        if (own > 0 && kid->spawnIndex_ <= last) whole = false;
        last = kid->spawnIndex_;
        ++own;
      }
      if (own != pool.childCounts[i]) whole = false;
    }
    if (whole)
      Park(*copy);
    else
      Drop(copy);
  }
}

void SpawnPools::Park(SpawnCopy& copy) {
  // What was stuck on the copy (a bullet hole on a broken piece) stays with this destroy and
  // goes its own way: freed, or back to its own pool.
  copy.members.front()->transform()->DetachFromParent();
  for (GameObject* m : copy.members) {
    auto& kids = m->transform()->children_;
    for (size_t k = 0; k < kids.size();) {
      if (kids[k]->gameObject()->spawnCopy_ != &copy)
        kids[k]->DetachFromParent();
      else
        ++k;
    }
  }
  for (GameObject* m : copy.members) {
    m->parked_ = true;
    m->Renew();
    m->transform_->Renew();
    // Every component but the transform back to its class defaults: what it gathered while it
    // lived (hit flags, velocities, found references) goes, exactly as a new one would hold it.
    for (size_t i = 1; i < m->components_.size(); ++i) {
      Component* c = m->components_[i].get();
      c->GetType().reconstruct(c);
      c->gameObject_ = m;
    }
  }
  copy.parked = true;
  copy.pool->idle.push_back(&copy);
}

void SpawnPools::Keep(std::unique_ptr<GameObject> object) {
  SpawnCopy* copy = object->spawnCopy_;
  copy->waiting[object->spawnIndex_] = std::move(object);
}

GameObject* SpawnPools::Take(const GameObject* original, Scene& scene, Transform* parent) {
  Pool* pool = Find(original);
  if (!pool || pool->idle.empty()) return nullptr;
  SpawnCopy* copy = pool->idle.back();
  if (!Fits(*copy, original)) {
    Flush(original);
    return nullptr;
  }
  pool->idle.pop_back();
  copy->parked = false;
  World* world = scene.world();
  const size_t n = copy->members.size();
  // As Instantiate builds a new copy: each object joins the scene in the template's order, its
  // transform and then its components taking the next creation indices.
  for (size_t i = 0; i < n; ++i) {
    GameObject* g = copy->members[i];
    const GameObject* src = pool->sources[i];
    scene.objects_.push_back(std::move(copy->waiting[i]));
    g->Renew();
    g->destroyPending_ = false;
    g->dead_ = false;
    g->parked_ = false;
    g->scene_ = &scene;
    if (i == 0) {
      constexpr std::string_view kSuffix = "(Clone)";
      const std::string& base = src->name_;
      const std::string& now = g->name_;
      if (now.size() != base.size() + kSuffix.size() || now.compare(0, base.size(), base) != 0 ||
          now.compare(base.size(), kSuffix.size(), kSuffix) != 0) {
        g->name_.assign(base);
        g->name_.append(kSuffix);
      }
    } else if (g->name_ != src->name_) {
      g->name_.assign(src->name_);
    }
    if (g->tag_ != src->tag_) g->tag_.assign(src->tag_);
    g->layer_ = src->layer_;
    g->activeSelf_ = i == 0 ? false : src->activeSelf_;
    g->activeInHierarchy_ = false;
    Transform* t = g->transform_;
    const Transform* st = src->transform_;
    t->Renew();
    t->destroyPending_ = false;
    t->creationIndex_ = world ? world->NextCreationIndex() : 0;
    // A new transform wakes the moment its object is made in a running scene.
    t->awoken_ = scene.isLive();
    t->enabledCalled_ = scene.isLive();
    t->localPosition_ = st->localPosition_;
    t->localRotation_ = st->localRotation_;
    t->localScale_ = st->localScale_;
    t->hideFlags = st->hideFlags;
    // A new child was put under its parent, which marks it moved.
    t->hasChanged = i > 0;
    for (size_t c = 1; c < g->components_.size(); ++c) {
      Component* comp = g->components_[c].get();
      comp->Renew();
      comp->creationIndex_ = world ? world->NextCreationIndex() : 0;
    }
  }
  // References into the template point at the matching part of this copy.
  RefRemap remap = [pool, copy](Object* o) -> Object* {
    for (size_t i = 0; i < pool->sources.size(); ++i) {
      const GameObject* src = pool->sources[i];
      if (o == src) return copy->members[i];
      const auto& comps = src->components();
      for (size_t c = 0; c < comps.size(); ++c)
        if (o == comps[c].get()) return copy->members[i]->components_[c].get();
    }
    return o;
  };
  for (size_t i = 0; i < n; ++i) {
    const GameObject* src = pool->sources[i];
    GameObject* g = copy->members[i];
    for (size_t c = 1; c < g->components_.size(); ++c) {
      const Component* sc = src->components()[c].get();
      Component* cc = g->components_[c].get();
      for (const FieldInfo* f : pool->fields[i][c]) {
        void* dst = f->access(cc);
        f->type->copy(dst, f->access(const_cast<Component*>(sc)));
        RemapRefs(*f->type, dst, remap);
      }
      auto* sb = dynamic_cast<const Behaviour*>(sc);
      auto* cb = dynamic_cast<Behaviour*>(cc);
      if (sb && cb) cb->enabled_ = sb->enabled_;
    }
  }
  GameObject* root = copy->members.front();
  Transform::InvalidateWorldPoses(root->transform_);
  if (parent) root->transform_->SetParent(parent, false);
  root->activeSelf_ = false;
  return root;
}

}  // namespace vesk
