#pragma once
// Spawn pools: copies of templates (bullets, muzzle flashes, casings, impact
// effects, bullet holes, punch dust, broken pieces, dropped crates) that the
// game makes and destroys by the hundred are kept when destroyed and handed
// out again by the next Instantiate of the same template, so that steady play
// stops building and freeing objects.
//
// A copy waiting in its pool is outside the scene: no lookup, watch path,
// object count or summary sees it, and it takes part in nothing (no frame
// callbacks, physics, contacts, triggers, calls by name or routines). It left
// the scene exactly as a destroyed copy leaves it (OnDisable, OnDestroy, every
// handle to it reads null), and it comes back exactly as a fresh copy comes:
// each component is rebuilt to its class defaults and given the template's
// fields again, the transforms take the template's poses, and Awake, OnEnable
// and Start run again. What the copy gathered while it lived (an object stuck
// to it, such as a bullet hole on a broken piece) is taken off and destroyed on
// its own when it goes back; a copy whose shape was changed (a component added
// or removed, a child destroyed or moved away) is not kept but freed.
//
// A pool fills on first use, grows to the most copies of its template alive at
// once, and is freed with the scene. The template's identity is the key: a
// template that is freed, or whose objects or components change, has its pool
// flushed at its next use; `Flush(template)` empties it at once (a template
// reloaded from its file takes effect with the next copy).
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace vesk {

class Component;
class GameObject;
class Scene;
class Transform;
struct FieldInfo;
struct TypeInfo;
/// One copy of a template a pool keeps track of (engine side).
struct SpawnCopy;

class SpawnPools {
 public:
  SpawnPools();
  ~SpawnPools();
  SpawnPools(const SpawnPools&) = delete;
  SpawnPools& operator=(const SpawnPools&) = delete;

  /// Frees the copies of `original` waiting in its pool; the copies alive now are no
  /// longer kept when destroyed. Copies made from now on match the template as it is.
  void Flush(const GameObject* original);
  /// Frees every pool (the scene is going).
  void Clear();
  /// Copies of `original` waiting to be spawned again.
  size_t waiting(const GameObject* original) const;
  /// Copies of `original` made so far and still kept track of (alive or waiting): the pool's
  /// high-water mark.
  size_t kept(const GameObject* original) const;

 private:
  friend class World;
  friend class GameObject;
  friend class Scene;
  friend struct SpawnCopy;
  struct Pool;

  /// A waiting copy of `original` made ready as a fresh copy would be (built inactive,
  /// not yet woken) in `scene` under `parent`; null when none waits.
  GameObject* Take(const GameObject* original, Scene& scene, Transform* parent);
  /// Starts keeping track of `root`, just copied from `original` by Instantiate.
  void Track(const GameObject* original, GameObject* root);
  /// The objects of one destroy (a subtree, already told OnDisable and OnDestroy): copies
  /// that go back whole are marked to wait in their pools; the rest are freed as usual.
  void Reclaim(const std::vector<GameObject*>& destroyed);
  /// Takes the object of a copy marked by Reclaim off the scene's hands.
  void Keep(std::unique_ptr<GameObject> object);
  /// While closed (a scene unloading, the world going) nothing goes back into a pool.
  void SetOpen(bool open) { open_ = open; }

  Pool* Find(const GameObject* original) const;
  bool Fits(const SpawnCopy& copy, const GameObject* original) const;
  void Drop(SpawnCopy* copy);
  void Park(SpawnCopy& copy);

  std::vector<std::unique_ptr<Pool>> pools_;
  bool open_ = true;
};

}  // namespace vesk
