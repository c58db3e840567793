#pragma once
// A scene: the game objects loaded together, in creation order. The running
// scene belongs to a World; template scenes hold prefabs and never run.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"

namespace vesk {

class World;

class Scene {
 public:
  /// A template scene (prefabs): its objects never run.
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  /// File the scene was loaded from ("" for scenes made in code).
  const std::string& path() const { return path_; }
  void SetPath(std::string p) { path_ = std::move(p); }
  World* world() const { return world_; }
  bool isTemplate() const { return world_ == nullptr; }
  /// Objects of a running scene get Awake/OnEnable once the scene is live;
  /// a loader keeps the scene not live until every field is read.
  bool isLive() const { return live_; }

  /// Creates an empty object (with its Transform), optionally under a parent.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  std::vector<GameObject*> GetRootGameObjects() const;
  /// Every object in creation order (destroyed ones leave at the end of the frame).
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  int rootCount() const;

 private:
  friend class World;
  friend class GameObject;
  friend class SpawnPools;
  Scene(World* world, std::string name);
  void GoLive();
  void DestroyAll();
  void EraseDestroyed();

  std::string name_;
  std::string path_;
  World* world_ = nullptr;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace vesk
