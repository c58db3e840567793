/*
 * Prepares the engine's shared state and turns what the user typed into a scene name or a screen
 * point. SetUpEngine has to come before ResolveSceneArgument, which reads the project settings it
 * fills.
 */
#include "app/setup.h"

#include <filesystem>

#include "app/watch.h"
#include "platform/core/asset.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/io/prefs.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "platform/ui/rect_transform.h"

namespace vesk {

bool SetUpEngine(const std::string& assetsDir, const std::string& prefsPath, std::string& error) {
  if (!std::filesystem::is_directory(assetsDir)) {
    error = "the assets folder \"" + assetsDir + "\" does not exist";
    return false;
  }
  Assets::SetRoot(assetsDir);
  // Reset first, so a folder without project.json runs on the defaults and not on settings left
  // from before.
  ProjectSettings::Get().ResetToDefaults();
  std::string project = Assets::FullPath("project.json");
  if (std::filesystem::exists(project) && !ProjectFile::Load(project, error)) return false;
  Prefs::Open(prefsPath.empty() ? Prefs::DefaultPath() : prefsPath);
  return true;
}

bool ResolveSceneArgument(const std::string& arg, std::string& sceneName, std::string& error) {
  if (arg.empty()) {
    sceneName = ProjectSettings::Get().defaultScene;
    return true;
  }
  // A slash, a backslash or a .json ending marks a path: arena is looked up as a name, arena.json
  // is opened as a file.
  bool isPath = arg.find('/') != std::string::npos || arg.find('\\') != std::string::npos ||
                (arg.size() > 5 && arg.compare(arg.size() - 5, 5, ".json") == 0);
  if (!isPath) {
    std::string path;
    if (!SceneFile::ResolveSceneName(arg, path, error)) return false;
    sceneName = arg;
    return true;
  }
  // A path typed by the user is theirs to choose: opened as given.
  if (!std::filesystem::is_regular_file(arg)) {
    error = "no scene file " + arg;
    return false;
  }
  // The stem becomes the scene's name, so levels/arena.json is registered as arena.
  sceneName = std::filesystem::path(arg).stem().string();
  SceneFile::RegisterPath(sceneName, arg);
  return true;
}

bool ScreenCentreOfUI(const std::string& path, Vector2& centre) {
  GameObject* go = FindObjectByPath(path);
  // An element that is missing or inactive has no point to tap, and centre stays unchanged.
  if (!go || !go->activeInHierarchy()) return false;
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return false;
  Rect r = rt->GetScreenRect();
  centre = r.center();
  return true;
}

}  // namespace vesk
