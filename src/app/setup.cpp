/*
 * Checks and applies what the command line gives at start-up, and finds UI elements on screen for
 * taps. SetUpEngine comes first: the assets root it sets is where input.json is looked for, and
 * the project settings it fills supply the default scene. Apart from the UI lookup, a false result
 * comes with its reason in error, for the caller to print.
 */
#include "app/setup.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/watch.h"
#include "platform/core/asset.h"
#include "platform/core/checked_path.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/input/input_bindings.h"
#include "platform/io/prefs.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "platform/ui/rect_transform.h"

namespace vesk {

bool SetUpEngine(const std::string& assetsDir, const std::string& prefsPath, std::string& error) {
  if (!CheckPath(assetsDir, "the assets folder", error)) return false;
  if (!prefsPath.empty() && !CheckPath(prefsPath, "the preferences file", error)) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(assetsDir, ec)) {
    error = "the assets folder " + Quoted(assetsDir) + " does not exist";
    return false;
  }
  Assets::SetRoot(assetsDir);
  // Starting from defaults keeps settings of an earlier set-up from lingering, and they stand as
  // they are when there is no project.json.
  ProjectSettings::Get().ResetToDefaults();
  std::string project = Assets::FullPath("project.json");
  if (std::filesystem::exists(project, ec) && !ProjectFile::Load(project, error)) return false;
  Prefs::Open(prefsPath.empty() ? Prefs::DefaultPath() : prefsPath);
  return true;
}

bool CheckInputBindings(std::string& error, std::optional<InputBindings>* checked) {
  const std::string path = Assets::FullPath("input.json");
  std::error_code ec;
  // Having no bindings file is a success, and checked is left untouched.
  if (!std::filesystem::exists(path, ec)) return true;
  InputBindings bindings;
  std::vector<std::string> errors;
  // Both tests must pass: a file that loads but lists a problem is still refused.
  if (InputBindings::Load(path, bindings, errors) && errors.empty()) {
    if (checked) *checked = std::move(bindings);
    return true;
  }
  error = "the input bindings are damaged, so nothing plays:";
  for (const std::string& e : errors) error += "\n  " + e;
  // With no problem listed, the path is added so that the message still names the file.
  if (errors.empty()) error += " " + path;
  return false;
}

bool ResolveSceneArgument(const std::string& arg, std::string& sceneName, std::string& error) {
  if (arg.empty()) {
    sceneName = ProjectSettings::Get().defaultScene;
    return true;
  }
  // A slash of either kind or a .json ending makes it a path: "a.json" has 6 characters and
  // qualifies, while ".json" alone has 5 and is taken as a name.
  bool isPath = arg.find('/') != std::string::npos || arg.find('\\') != std::string::npos ||
                (arg.size() > 5 && arg.compare(arg.size() - 5, 5, ".json") == 0);
  if (!isPath) {
    std::string path;
    if (!SceneFile::ResolveSceneName(arg, path, error)) return false;
    sceneName = arg;
    return true;
  }
  // A path typed by the user is theirs to choose: opened as given.
  if (!CheckPath(arg, "the scene file", error)) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arg, ec)) {
    error = "no scene file " + Quoted(arg);
    return false;
  }
  // For "levels/test.json" the scene name becomes "test", and registering it ties that name to
  // this file.
  sceneName = std::filesystem::path(arg).stem().string();
  SceneFile::RegisterPath(sceneName, arg);
  return true;
}

bool ScreenCentreOfUI(const std::string& path, Vector2& centre) {
  GameObject* go = FindObjectByPath(path);
  // An inactive element, or one without a RectTransform, counts as not found, and centre keeps its
  // old value.
  if (!go || !go->activeInHierarchy()) return false;
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return false;
  Rect r = rt->GetScreenRect();
  centre = r.center();
  return true;
}

}  // namespace vesk
