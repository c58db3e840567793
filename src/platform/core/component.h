#pragma once
// Components: the pieces of behaviour and data attached to game objects.
// Behaviour adds the enabled switch, the frame callbacks, calls by name and
// timed routines.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

namespace vesk {

class DebugDraw;

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  using ThisClass = Component;
  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  /// Name and tag of the object it sits on.
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Awake has run (the object has been active in a running scene).
  bool awoken() const { return awoken_; }
  /// Index in creation order across the world; ties in every ordering break on it.
  uint64_t creationIndex() const { return creationIndex_; }
  /// Adds this component's markers to the debug view (hand targets, muzzles,
  /// colliders, probes); most components have none. Never changes the game.
  virtual void OnDrawGizmos(DebugDraw& /*draw*/) const {}

 protected:
  Component() = default;
  /// Once, when the object is first active in a running scene (right after creation or loading).
  virtual void Awake() {}
  /// Each time the component becomes active (and enabled).
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  /// Once, before the component is freed.
  virtual void OnDestroy() {}
  /// Hook for engine components when their object's layer changes.
  virtual void OnLayerChanged() {}
  /// Hook for engine components when their object or an ancestor is re-parented.
  virtual void OnParentChanged() {}

 private:
  friend class GameObject;
  friend class World;
  friend class Scene;
  friend class Behaviour;
  friend class Transform;
  friend class SpawnPools;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  uint64_t creationIndex_ = 0;
};

class Behaviour : public Component {
 public:
  using ThisClass = Behaviour;
  static const TypeInfo& StaticType();
  const TypeInfo& GetType() const override { return StaticType(); }

  bool enabled() const { return enabled_; }
  /// Switches the component on or off (OnEnable/OnDisable when its object is active).
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  /// Calls the by-name method `method` after `delay` seconds of scaled time.
  void Invoke(std::string_view method, float delay);
  /// As Invoke, then again every `rate` seconds.
  void InvokeRepeating(std::string_view method, float delay, float rate);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;
  void CancelInvoke();
  void CancelInvoke(std::string_view method);

  /// Runs a routine owned by this component: it goes on until it ends, is
  /// stopped, or the component is destroyed or its object deactivated.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Frame callbacks (see docs/frame.md for when each runs).
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  // Physics callbacks, after each physics step.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  // Animation passes of the object's animator.
  virtual void OnAnimatorMove() {}
  virtual void OnAnimatorIK(int /*layerIndex*/) {}

  bool started() const { return started_; }

 protected:
  Behaviour() = default;

 private:
  friend class World;
  friend class GameObject;
  friend class SpawnPools;
  bool enabled_ = true;
  bool started_ = false;
  bool startQueued_ = false;
};

/// `c` as a Behaviour, or null when it is none: its registered type answers, where a cast would
/// search the class hierarchy (every component of a scene waking or going away passes here).
inline Behaviour* AsBehaviour(Component* c) {
  return c && c->GetType().IsA(Behaviour::StaticType()) ? static_cast<Behaviour*>(c) : nullptr;
}

/// The registered type of component class `T`. A class that forgot its own
/// VESK_COMPONENT would answer its base's type; it does not compile instead.
template <class T>
const TypeInfo& ComponentType() {
  static_assert(std::is_same_v<typename T::ThisClass, T>,
                "this component class lacks VESK_COMPONENT(Type, Base)");
  return T::StaticType();
}

}  // namespace vesk

#include "platform/core/game_object.h"
