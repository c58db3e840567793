#pragma once
// Hot reload (`vesk play --hot-reload`): while the game runs, a scene, template, input
// bindings, sound or picture saved in the assets folder is read again and put in place.
//  - The running scene reloads in place: the player (the object with the player controller)
//    keeps its position and facing, and the camera rig its yaw, pitch and position, where the
//    new scene still has them.
//  - A template rebuilds the copies the running scene places (with the scene's changes to them
//    applied, and where the scene does not place them, where they stand now); copies spawned
//    while playing run on, and what spawns next is a copy of the new template.
//  - input.json, sounds and pictures: every component that holds them gets the new ones.
// A file that does not read keeps what was read from it last; its problems are logged once and
// listed (for the overlay) until a save of it reads.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace vesk {

class FileWatcher;
class GameObject;
class Scene;
class Sprite;
class World;

class HotReload {
 public:
  /// A file whose last save did not read, and its reader's messages.
  struct Problem {
    std::string file;  // relative to the assets folder
    std::string message;
  };

  /// Reloads into `world`; from here on the world's scene loads remember where their objects came
  /// from in the file, which a template's reload needs.
  explicit HotReload(World& world);
  ~HotReload();
  HotReload(const HotReload&) = delete;
  HotReload& operator=(const HotReload&) = delete;

  /// Starts watching the assets folder; false with `error` when it cannot be watched.
  bool Watch(std::string& error);
  /// Between frames: reloads each file the watcher reports saved. The number of files read again.
  int Poll();
  /// After each frame: what the new scene's first frame set up its own way (the camera rig turns
  /// to the player's facing when it starts) is put back as the player had it.
  void FrameDone();
  /// Reloads one file of the assets folder (`relative` to it) as a save of it does: false when it
  /// did not read (see problems()). Files the game never reads again while running (project
  /// settings, fonts, an unknown kind) are left alone and count as read.
  bool Reload(const std::string& relative);

  /// The files whose last save did not read, in the order they failed.
  const std::vector<Problem>& problems() const { return problems_; }

  /// Called with a picture about to be replaced, before it goes: the window lets go of its texture.
  std::function<void(const Sprite&)> onSpriteReplaced;

 private:
  // Where the running scene's objects came from in its file.
  struct Origins {
    const Scene* scene = nullptr;
    std::string file;
    std::unordered_map<std::string, ObjectHandle> byPointer;  // JSON pointer → object or component
    struct Placement {
      ObjectHandle copy;
      std::string templatePath;
      std::string pointer;
    };
    std::vector<Placement> placements;
  };

  // The camera rig's pose, kept through a scene's reload.
  struct RigPose {
    bool kept = false;
    ObjectHandle rig;
    float rotX = 0, rotY = 0, rotxtarget = 0;
  };

  bool LoadScene(const std::string& name, std::string& error);
  bool ReloadScene(const std::string& relative, std::string& error);
  bool ReloadTemplate(const std::string& relative, std::string& error);
  bool ReloadAsset(const std::string& relative, std::string& error);
  bool ReloadBindings(std::string& error);
  bool RebuildPlacedCopies(const std::vector<std::string>& templates, std::string& error);
  void SetProblem(const std::string& relative, const std::string& message);

  World& world_;
  std::unique_ptr<FileWatcher> watcher_;
  std::vector<Problem> problems_;
  Origins origins_;
  RigPose pendingRig_;
  // The loader has logged the last failure itself.
  bool loaderLogged_ = false;
};

}  // namespace vesk
