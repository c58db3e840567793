/*
 * Runs the life of game objects and their components: creation, waking, lookup, copying and
 * destruction. Whatever makes an object or component active ends in ActivateComponent, and
 * whatever makes its object inactive ends in DeactivateComponent; flags on the component keep
 * their callbacks paired. Callbacks run only while the object's scene is live, so the same code
 * builds templates and unloaded scenes silently. Lookups by name, tag or type, timers and
 * coroutines go through the current World. Copying builds an inactive tree first, fills in its
 * fields and references, and only then lets SetActive wake it.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace vesk {

// ---- Component / Behaviour ----

const TypeInfo& Component::StaticType() {
  // The description is built on the first call and is never deleted, so references to it stay
  // valid until the program ends.
  static const TypeInfo& info = []() -> const TypeInfo& {
    auto* t = new TypeInfo();
    t->name = "Component";
    t->purpose = "The base of every component: a part of one object, reached by its type.";
    t->LinkBases();
    TypeRegistry::Register(*t);
    return *t;
  }();
  return info;
}

const TypeInfo& Behaviour::StaticType() {
  static const TypeInfo& info = []() -> const TypeInfo& {
    auto* t = new TypeInfo();
    t->name = "Behaviour";
    t->purpose = "The base of components that can be switched on and off and take part in the frame.";
    // Asking for Component's type here builds and registers it first, whichever of the two is
    // requested first. The base must be set before LinkBases runs.
    t->base = &Component::StaticType();
    t->LinkBases();
    TypeRegistry::Register(*t);
    return *t;
  }();
  return info;
}

// This and the three forwarders below use gameObject_ without a null test. The owner sets it just
// after construction, so a component's constructor must not call them.
Transform* Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}
const std::string& Component::tag() const {
  return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
  return gameObject_->CompareTag(t);
}

namespace {
// Null means that callbacks must not run: the object has no scene, or its scene is not live.
World* LiveWorld(const GameObject* go) {
  Scene* s = go->scene();
  return s && s->isLive() ? s->world() : nullptr;
}
}  // namespace

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  GameObject* go = gameObject();
  World* world = go ? LiveWorld(go) : nullptr;
  // Outside a live scene or on an inactive object only the flag changes; ActivateComponent reads
  // it when the object wakes.
  if (!world || !go->activeInHierarchy()) return;
  if (value) {
    // The same path as waking the object, so a first enable also does what is still due, such as
    // queueing Start.
    GameObject::ActivateComponent(this, *world);
  } else if (enabledCalled_) {
    // Cleared before the callback, so a nested disable cannot run OnDisable twice. Coroutines are
    // not stopped here, unlike in DeactivateComponent.
    enabledCalled_ = false;
    OnDisable();
  }
}

bool Behaviour::isActiveAndEnabled() const {
  // enabledCalled_ keeps this false for a component that is switched on but has not been brought
  // up yet, as in a template.
  return enabled_ && enabledCalled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Behaviour::Invoke(std::string_view method, float delay) {
  if (World* w = World::Current()) w->Invoke(this, method, delay, 0, false);
}
void Behaviour::InvokeRepeating(std::string_view method, float delay, float rate) {
  if (World* w = World::Current()) w->Invoke(this, method, delay, rate, true);
}
bool Behaviour::IsInvoking(std::string_view method) const {
  World* w = World::Current();
  return w && w->IsInvoking(this, method);
}
bool Behaviour::IsInvoking() const {
  World* w = World::Current();
  return w && w->IsInvoking(this, {});
}
void Behaviour::CancelInvoke() {
  if (World* w = World::Current()) w->CancelInvoke(this, {});
}
void Behaviour::CancelInvoke(std::string_view method) {
  if (World* w = World::Current()) w->CancelInvoke(this, method);
}
RoutineId Behaviour::StartCoroutine(Routine routine) {
  World* w = World::Current();
  // Without a current world the routine is dropped and 0 is returned.
  return w ? w->StartRoutine(this, std::move(routine)) : 0;
}
void Behaviour::StopCoroutine(RoutineId id) {
  if (World* w = World::Current()) w->StopRoutine(this, id);
}
void Behaviour::StopAllCoroutines() {
  if (World* w = World::Current()) w->StopRoutines(this);
}

// Brings a component up when its object is active in a running scene:
// Awake once, then OnEnable if it is enabled, then it waits for Start.
void GameObject::ActivateComponent(Component* c, World& world) {
  if (!c->awoken()) {
    world.RegisterComponent(c);
    // Set before Awake so that a nested activation does not repeat it. If Awake enables its own
    // disabled behaviour, the inner call runs OnEnable and sets enabledCalled_, and the outer call
    // then finds nothing left to do.
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed the component; it then gets neither OnEnable nor Start.
    if (c->IsDestroyPending()) return;
  }
  auto* b = AsBehaviour(c);
  // Read after Awake, so a behaviour that disables itself there gets no OnEnable. Components that
  // are not behaviours have no switch and count as enabled.
  if (b && !b->enabled()) return;
  if (!c->enabledCalled_) {
    c->enabledCalled_ = true;
    c->OnEnable();
    // Start is queued only until it has run; later enables bring OnEnable alone.
    if (b && !b->started()) world.QueueStart(b);
  }
}

void GameObject::DeactivateComponent(Component* c, World* world) {
  // Only a component that had its OnEnable gets an OnDisable, so a behaviour that was already
  // disabled is passed over.
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
  // Stopped after OnDisable, so coroutines started inside that callback end too.
  if (auto* b = AsBehaviour(c); b && world) world->StopRoutines(b);
}

// ---- GameObject ----

GameObject::GameObject(Scene* scene, std::string name) : name_(std::move(name)), scene_(scene) {
  // The Transform is made here and is entry 0 of components_; CloneInto relies on that place when
  // it starts its loops at 1.
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  if (scene && scene->world()) t->creationIndex_ = scene->world()->NextCreationIndex();
  transform_ = t.get();
  // componentTypes_ and components_ must grow and shrink together: GetComponent finds an index in
  // the first and uses it in the second.
  componentTypes_.push_back(&t->GetType());
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

bool GameObject::isTemplate() const {
  return !scene_ || scene_->isTemplate();
}

void GameObject::SetTag(std::string tag) {
  if (!ProjectSettings::Get().IsTag(tag)) {
    Log::Error("GameObject.tag: tag \"" + tag + "\" is not defined in the project (object \"" + name_ +
               "\")");
    return;
  }
  tag_ = std::move(tag);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("GameObject.layer: " + std::to_string(layer) + " is not a layer (0..31) (object \"" + name_ +
               "\")");
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  // Indexed, with the size read again each time, because a callback may add components and move
  // the vector's storage. Children keep their own layer.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_->parent();
  // The whole tree changes in one batch (a template just copied wakes here).
  World* world = LiveWorld(this);
  if (world) world->BeginAwakening();
  // An object is active only if its own flag and its parent's state both are. Under an inactive
  // parent, SetActive(true) just stores the flag, and the object wakes when the parent does.
  UpdateActiveInHierarchy(!p || p->gameObject()->activeInHierarchy());
  if (world) world->EndAwakening();
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged state ends the walk here, since the children depend on nothing else above them.
  if (now == activeInHierarchy_) return;
  // Stored before the callbacks, so that they see the new state.
  activeInHierarchy_ = now;
  if (now)
    ActivateComponents();
  else
    DeactivateComponents();
  // A copy, as callbacks may re-parent children: one list per depth of the walk (and of walks
  // started from callbacks), each keeping its room.
  static std::deque<std::vector<Transform*>> lists;
  // The lists and the depth are shared by all objects, so these walks must stay on one thread. A
  // deque keeps the outer levels' references valid when a deeper level adds a list.
  static size_t depth = 0;
  if (depth == lists.size()) lists.emplace_back();
  std::vector<Transform*>& kids = lists[depth];
  kids.assign(transform_->children().begin(), transform_->children().end());
  ++depth;
  // Passes the current state rather than `now`, as a callback may have switched this object again
  // during the walk.
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
  --depth;
}

void GameObject::ActivateComponents() {
  World* world = LiveWorld(this);
  if (!world) return;
  // Stops once a callback deactivates the object. A component added by a callback was already
  // brought up by AddComponent, so reaching it here does nothing more.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component* c = components_[i].get();
    if (!c->IsDestroyPending()) ActivateComponent(c, *world);
  }
}

void GameObject::DeactivateComponents() {
  World* world = LiveWorld(this);
  // A null world still lets OnDisable run for components that were enabled; only the stopping of
  // coroutines is left out.
  for (size_t i = 0; i < components_.size(); ++i) DeactivateComponent(components_[i].get(), world);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::Error("AddComponent: " + type.name + " cannot be added (it is abstract) to \"" + name_ + "\"");
    return nullptr;
  }
  if (type.disallowMultiple) {
    for (const auto& c : components_) {
      // Compares the exact type, so a derived type does not count as a second instance.
      if (&c->GetType() == &type) {
        Log::Error("AddComponent: \"" + name_ + "\" already has a " + type.name);
        return nullptr;
      }
    }
  }
  std::unique_ptr<Component> c = type.create();
  c->gameObject_ = this;
  if (scene_ && scene_->world()) c->creationIndex_ = scene_->world()->NextCreationIndex();
  Component* raw = c.get();
  componentTypes_.push_back(&raw->GetType());
  components_.push_back(std::move(c));
  // Comes after the owner is set and both lists are filled, so Awake can already find its own
  // component through the object.
  if (World* world = LiveWorld(this); world && activeInHierarchy_) ActivateComponent(raw, *world);
  return raw;
}

Component* GameObject::GetComponentInParent(const TypeInfo& type, bool includeInactive) const {
  for (Transform* t = transform_; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    // Skips the object but keeps climbing: an object switched off by its own flag can still have
    // active parents.
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (Component* c = go->GetComponent(type)) return c;
  }
  return nullptr;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  // An inactive object has no active descendants, so the whole branch can be skipped.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (Component* c = GetComponent(type)) return c;
  for (Transform* k : transform_->children())
    if (Component* c = k->gameObject()->GetComponentInChildren(type, includeInactive)) return c;
  return nullptr;
}

void GameObject::GetComponentsInChildren(const TypeInfo& type, bool includeInactive,
                                         std::vector<Component*>& out) const {
  // Results are appended and `out` is never cleared, which the recursion depends on; callers pass
  // an empty list if they want only this tree.
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (c->GetType().IsA(type)) out.push_back(c.get());
  for (Transform* k : transform_->children())
    k->gameObject()->GetComponentsInChildren(type, includeInactive, out);
}

void GameObject::RemoveComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  // Both entries go at the same index, and the offset is taken while `it` is still valid. Erasing
  // the second one frees the component, with no callbacks run from here.
  componentTypes_.erase(componentTypes_.begin() + (it - components_.begin()));
  components_.erase(it);
}

namespace {
Scene* RunningScene() {
  World* w = World::Current();
  return w ? &w->activeScene() : nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  Scene* scene = RunningScene();
  if (!scene) return nullptr;
  size_t slash = name.find('/');
  // Any slash makes the name a path, so an object whose own name contains one cannot be found by
  // it.
  if (slash != std::string_view::npos) {
    // A path: from a root object down ("/Root/Child" or "Root/Child").
    std::string_view path = name;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // Searched again because the leading slash may be gone. "/Root/Child/Leaf" gives the root
    // "Root" and leaves "Child/Leaf" for Transform::Find; "/Root" gives the root itself.
    slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (root->name() != rootName || root->IsDestroyPending()) continue;
      Transform* t = slash == std::string_view::npos ? root->transform()
                                                     : root->transform()->Find(path.substr(slash + 1));
      // Roots may share a name, so a miss under one goes on to the next.
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  for (const auto& o : scene->objects())
    if (o->name() == name && o->activeInHierarchy() && !o->IsDestroyPending()) return o.get();
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  Scene* scene = RunningScene();
  if (!scene) return nullptr;
  for (const auto& o : scene->objects())
    if (o->tag() == tag && o->activeInHierarchy() && !o->IsDestroyPending()) return o.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Scene* scene = RunningScene();
  if (!scene) return out;
  for (const auto& o : scene->objects())
    if (o->tag() == tag && o->activeInHierarchy() && !o->IsDestroyPending()) out.push_back(o.get());
  return out;
}

namespace {
// Visits the components of a type in the running scene, in creation order,
// until `fn` returns false. Inactive objects and disabled behaviours are
// passed over unless includeInactive.
template <class Fn>
void ForEachOfType(const TypeInfo& type, bool includeInactive, Fn fn) {
  Scene* scene = RunningScene();
  if (!scene) return;
  for (const auto& o : scene->objects()) {
    // Most objects hold none of the type: their list of component types says so at once, before
    // their place in the hierarchy is looked at.
    if (o->IsDestroyPending() || !o->GetComponent(type) || (!includeInactive && !o->activeInHierarchy()))
      continue;
    // `fn` must not add or remove components of this object, as the loop walks its own vector. The
    // type is tested again because GetComponent only proved that one entry matches.
    for (const auto& c : o->components()) {
      if (!c->GetType().IsA(type) || c->IsDestroyPending()) continue;
      if (!includeInactive) {
        if (auto* b = AsBehaviour(c.get()); b && !b->enabled()) continue;
      }
      if (!fn(c.get())) return;
    }
  }
}
}  // namespace

Component* FindObjectOfType(const TypeInfo& type, bool includeInactive) {
  Component* found = nullptr;
  ForEachOfType(type, includeInactive, [&found](Component* c) {
    found = c;
    // Returning false ends the visit at the first match.
    return false;
  });
  return found;
}

std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive) {
  std::vector<Component*> out;
  ForEachOfType(type, includeInactive, [&out](Component* c) {
    out.push_back(c);
    return true;
  });
  return out;
}

// ---- Destroy ----

void Destroy(Object* object, float delay) {
  if (!object) return;
  World* w = World::Current();
  if (!w) {
    Log::Error("Destroy: no running world");
    return;
  }
  w->ScheduleDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
  if (!object) return;
  // Without a current world this does nothing, and unlike Destroy it logs no error.
  if (World* w = World::Current()) w->DestroyNow(object);
}

// ---- Instantiate ----

namespace {
// Parents come before their children, so CloneInto has a parent's copy ready when it reaches the
// child.
void CollectPreorder(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* k : go->transform()->children()) CollectPreorder(k->gameObject(), out);
}
}  // namespace

GameObject* GameObject::InstantiateInto(const GameObject* original, Transform* parent,
                                        const Vector3* position, const Quaternion* rotation) {
  if (!original) {
    Log::Error("Instantiate: the original is null (a missing template?)");
    return nullptr;
  }
  World* world = World::Current();
  if (!world) {
    Log::Error("Instantiate: no running world");
    return nullptr;
  }
  // A copy joins its parent's scene, which need not be the active one.
  Scene& scene = parent ? *parent->gameObject()->scene() : world->activeScene();
  // A template's copy comes from its spawn pool when one waits there, else it is made anew
  // (and kept track of, to wait there once destroyed).
  GameObject* root = original->isTemplate() ? world->pools_.Take(original, scene, parent) : nullptr;
  if (!root) {
    root = CloneInto(original, scene, parent, true);
    if (original->isTemplate()) world->pools_.Track(original, root);
  }
  // The pose is set before SetActive, so a new copy's Awake and OnEnable already see it.
  if (position) root->transform()->SetPosition(*position);
  if (rotation) root->transform()->SetRotation(*rotation);
  // The original's own flag decides: a copy of a switched-off object stays asleep until someone
  // activates it.
  root->SetActive(original->activeSelf_);
  return root;
}

GameObject* GameObject::CloneInto(const GameObject* original, Scene& scene, Transform* parent,
                                  bool cloneSuffix) {
  std::vector<GameObject*> sources;
  CollectPreorder(const_cast<GameObject*>(original), sources);

  std::unordered_map<const Object*, Object*> map;
  std::vector<GameObject*> copies;
  copies.reserve(sources.size());
  // The first pass makes every object and component and records original-to-copy pairs in `map`.
  // Fields wait for the second pass, because a reference may point to something later in the tree.
  for (GameObject* src : sources) {
    Transform* copyParent = nullptr;
    if (src != original)
      copyParent = static_cast<GameObject*>(map[src->transform()->parent()->gameObject()])->transform();
    GameObject* copy = scene.CreateGameObject(
        src == original && cloneSuffix ? src->name() + "(Clone)" : src->name(), nullptr);
    // Built inactive so that nothing wakes before every field and reference is in place.
    if (src == original)
      copy->activeSelf_ = false, copy->activeInHierarchy_ = false;
    else
      copy->activeSelf_ = src->activeSelf_, copy->activeInHierarchy_ = false;
    if (copyParent) copy->transform()->SetParent(copyParent, false);
    copy->tag_ = src->tag_;
    copy->layer_ = src->layer_;
    Transform* st = src->transform();
    Transform* ct = copy->transform();
    ct->localPosition_ = st->localPosition_;
    ct->localRotation_ = st->localRotation_;
    ct->localScale_ = st->localScale_;
    // The local pose was written straight to the fields, so world poses worked out from the old
    // values must be dropped.
    Transform::InvalidateWorldPoses(ct);
    ct->hideFlags = st->hideFlags;
    map[src] = copy;
    map[st] = ct;
    for (size_t i = 1; i < src->components().size(); ++i) {
      const Component* sc = src->components()[i].get();
      // The copy is inactive, so adding the component does not wake it.
      Component* cc = copy->AddComponent(sc->GetType());
      if (cc) map[sc] = cc;
    }
    copies.push_back(copy);
  }
  RefRemap remap = [&map](Object* o) -> Object* {
    auto it = map.find(o);
    // A reference to something inside the original becomes its copy; one that points outside, or
    // is null, stays as it is.
    return it == map.end() ? o : it->second;
  };
  for (size_t n = 0; n < sources.size(); ++n) {
    GameObject* src = sources[n];
    for (size_t i = 1; i < src->components().size(); ++i) {
      Component* sc = src->components()[i].get();
      auto it = map.find(sc);
      if (it == map.end()) continue;
      Component* cc = static_cast<Component*>(it->second);
      for (const FieldInfo* f : sc->GetType().AllFields()) {
        // Hidden fields are not carried over; the new component keeps the values it was created
        // with.
        if (f->hidden) continue;
        void* dst = f->access(cc);
        f->type->copy(dst, f->access(sc));
        // Must follow the copy, which has just brought over references still pointing into the
        // original.
        RemapRefs(*f->type, dst, remap);
      }
      auto* sb = dynamic_cast<Behaviour*>(sc);
      auto* cb = dynamic_cast<Behaviour*>(cc);
      // Written directly, as nothing in the inactive copy needs a callback yet.
      if (sb && cb) cb->enabled_ = sb->enabled_;
    }
  }
  GameObject* root = copies.front();
  if (parent) root->transform()->SetParent(parent, false);
  // The root stays inactive: the caller sets its real state, which wakes it in a live scene.
  root->activeSelf_ = false;
  return root;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  // With no position or rotation given, the copy keeps the original's local pose under the new
  // parent.
  return GameObject::InstantiateInto(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  return GameObject::InstantiateInto(original, parent, &position, &rotation);
}

}  // namespace vesk
