/*
 * Turns scene and quit calls from game code into requests on the current World. Scene names are
 * checked first and a failure is only logged, so a bad name leaves the running scene alone; the
 * mobile flag is kept in the current EngineContext.
 */
#include "platform/io/scene_manager.h"

#include "platform/core/engine_context.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/io/scene_file.h"

namespace vesk {

int Application::targetFrameRate = -1;

namespace {
struct PlatformState {
  bool mobile = false;
};
PlatformState& Platform() {
  return EngineContext::Current().Get<PlatformState>();
}
}  // namespace

void SceneManager::LoadScene(const std::string& name) {
  World* w = World::Current();
  if (!w) {
    Log::Error("SceneManager.LoadScene(\"" + name + "\"): no running world");
    return;
  }
  // The resolved path is dropped: this call only reports a bad name at once, and the request
  // carries the name.
  std::string path, error;
  if (!SceneFile::ResolveSceneName(name, path, error)) {
    Log::Error("SceneManager.LoadScene: " + error);
    return;
  }
  w->RequestSceneLoad(name);
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex != 0) {
    Log::Error("SceneManager.LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  LoadScene(ProjectSettings::Get().defaultScene);
}

Scene& SceneManager::GetActiveScene() {
  return World::Current()->activeScene();
}

void Application::Quit() {
  if (World* w = World::Current()) w->RequestQuit();
}
bool Application::isMobilePlatform() {
  return Platform().mobile;
}
void Application::SetMobilePlatform(bool mobile) {
  Platform().mobile = mobile;
}

}  // namespace vesk
