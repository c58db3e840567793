#pragma once
// Game objects: named, tagged, layered holders of a Transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

class Scene;
class SpawnPools;
class Transform;
class World;
struct SpawnCopy;

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  /// Sets the tag; an unknown tag is refused with an error.
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  /// Sets the layer (0..31); out-of-range values are refused with an error.
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates the object and with it its children.
  void SetActive(bool active);

  Scene* scene() const { return scene_; }
  Transform* transform() const { return transform_; }
  /// True for objects of a template (prefab): they never run.
  bool isTemplate() const;

  /// Adds a component holding its class defaults; Awake/OnEnable run at once
  /// when the object is active in a running scene.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(ComponentType<T>()));
  }
  /// By type description; null (with an error) for abstract types or a second
  /// instance of a single-instance type.
  Component* AddComponent(const TypeInfo& type);

  Component* GetComponent(const TypeInfo& type) const {
    for (size_t i = 0; i < componentTypes_.size(); ++i)
      if (componentTypes_[i]->IsA(type)) return components_[i].get();
    return nullptr;
  }
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(ComponentType<T>()));
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->GetType().IsA(ComponentType<T>())) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  /// This object, then its parents; only active ones unless includeInactive.
  Component* GetComponentInParent(const TypeInfo& type, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInParent(ComponentType<T>(), includeInactive));
  }
  /// This object, then its descendants depth first in hierarchy order.
  Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(ComponentType<T>(), includeInactive));
  }
  void GetComponentsInChildren(const TypeInfo& type, bool includeInactive,
                               std::vector<Component*>& out) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Component*> all;
    GetComponentsInChildren(ComponentType<T>(), includeInactive, all);
    std::vector<T*> out;
    out.reserve(all.size());
    for (Component* c : all) out.push_back(static_cast<T*>(c));
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Copies `original` (and its children) into `scene` without waking the
  /// copy: loaders place templates this way before the scene goes live.
  /// The copy's root keeps the original's name unless `cloneSuffix`.
  static GameObject* CloneInto(const GameObject* original, Scene& scene, Transform* parent, bool cloneSuffix);

  /// First active object with that name (or path "Parent/Child") in the running scene.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Scene;
  friend class World;
  friend class Transform;
  friend class Behaviour;
  friend class SpawnPools;
  friend GameObject* Instantiate(const GameObject*, Transform*);
  friend GameObject* Instantiate(const GameObject*, Vector3, Quaternion, Transform*);
  GameObject(Scene* scene, std::string name);
  static void ActivateComponent(Component* c, World& world);
  static void DeactivateComponent(Component* c, World* world);
  static GameObject* InstantiateInto(const GameObject* original, Transform* parent, const Vector3* position,
                                     const Quaternion* rotation);
  void UpdateActiveInHierarchy(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();
  void RemoveComponent(Component* c);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dead_ = false;  // destroyed; freed when the scene erases it
  // A spawned copy of a template that its pool keeps track of: the copy, this object's place
  // in it (0 is the copy's root), and whether it is going back to wait in the pool.
  SpawnCopy* spawnCopy_ = nullptr;
  uint32_t spawnIndex_ = 0;
  bool parked_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  // The type of each entry of components_, side by side, so that lookups scan
  // one small array instead of visiting every component.
  std::vector<const TypeInfo*> componentTypes_;
};

/// Destroys an object (game object or component) at the end of this frame, or
/// after `delay` seconds of scaled time. Destroying a game object takes its children.
void Destroy(Object* object, float delay = 0.0f);
/// Destroys at once (OnDisable, OnDestroy, then freed). Avoid inside callbacks of the object itself.
void DestroyImmediate(Object* object);

/// Copies a game object (a template or a live object) with its components and
/// children into the running scene. References that pointed inside the
/// original point into the copy.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* component, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
  if (!component) return nullptr;
  GameObject* copy = Instantiate(component->gameObject(), position, rotation, parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

/// First active and enabled component of that type in the running scene (creation order).
Component* FindObjectOfType(const TypeInfo& type, bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return static_cast<T*>(FindObjectOfType(ComponentType<T>(), includeInactive));
}
std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : FindObjectsOfType(ComponentType<T>(), includeInactive))
    out.push_back(static_cast<T*>(c));
  return out;
}

// Component forwarding helpers.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace vesk

#include "platform/core/transform.h"
