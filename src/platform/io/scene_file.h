#pragma once
// Scene and template (prefab) files: JSON descriptions of game objects with
// their components and fields (format: docs/scene-format.md). Loading is all
// or nothing: a bad file fails with one message naming the file and the JSON
// path, and leaves no half-built scene behind.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/scene.h"
#include "platform/core/value.h"

namespace vesk {

class World;

/// A template loaded from a file under assets/prefabs: objects that never run,
/// copied into the running scene by Instantiate or by a scene that places it.
class Prefab : public Asset {
 public:
  static const AssetType& StaticAssetType();
  /// The template's root object (lives in the template's own scene).
  GameObject* root() const { return root_; }

 private:
  friend class SceneFile;
  std::unique_ptr<Scene> scene_;
  GameObject* root_ = nullptr;
};

class SceneFile {
 public:
  /// The JSON pointer each object and component built from a file was read from
  /// (objects copied from a placed template are not listed: their placed root is).
  using SourcePaths = std::unordered_map<const Object*, std::string>;
  /// Looks at a file that built (a scene when `isScene`, else a template's own scene):
  /// false with `error` holding one line per problem it finds.
  using Inspector =
      std::function<bool(Scene& built, const SourcePaths& sources, bool isScene, std::string& error)>;
  /// An object of a file that is a copy of a template: the template's path as the file names it
  /// (relative to the assets folder) and the JSON pointer of the placement.
  struct Placement {
    GameObject* copy = nullptr;
    std::string templatePath;
    std::string pointer;
  };

  /// Builds the scene described by `doc` (read from `file`, used in messages)
  /// into `scene`, which must not be live. False with `error` on the first problem.
  /// `sources`, when given, receives where each object and component was read from, and
  /// `placements` the copies of templates the file places (nested ones included).
  static bool Build(const Value& doc, const std::string& file, Scene& scene, std::string& error,
                    SourcePaths* sources = nullptr, std::vector<Placement>* placements = nullptr);
  /// Loads a scene file into the world: the running scene is replaced only on success.
  static bool LoadIntoWorld(World& world, const std::string& path, const std::string& sceneName,
                            std::string& error);
  /// Checks a scene or template file without running it (`vesk check`); when it
  /// builds, `inspect` (if given) looks at what was built.
  static bool Check(const std::string& path, std::string& error, const Inspector& inspect = {});

  /// Resolves a scene name to its file: a name registered with RegisterPath
  /// (a file given on the command line), else assets/scenes/NAME.json.
  /// Names with a path separator or ".." are refused.
  static bool ResolveSceneName(const std::string& name, std::string& path, std::string& error);
  /// Makes `name` load from `path` (the file a user named on the command line).
  static void RegisterPath(const std::string& name, const std::string& path);
  /// Installs the scene loader used by World::RequestSceneLoad and SceneManager.
  static void InstallLoader();

 private:
  friend class Prefab;
  static std::shared_ptr<Prefab> LoadTemplate(const std::string& fullPath, std::string& error,
                                              SourcePaths* sources);
};

}  // namespace vesk
