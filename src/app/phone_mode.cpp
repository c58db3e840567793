#include "app/phone_mode.h"

#include <memory>
#include <vector>

#include "hud/game_manager_and_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/io/scene_manager.h"

namespace vesk {

PhoneMode::PhoneMode(World& world, bool on) : world_(world) {
  if (!on) return;
  Application::SetMobilePlatform(true);
  // Scene-loaded listeners run after the objects are made and before the
  // first Start, which is where the HUD, the camera rig and the look area read it.
  listener_ = world_.AddSceneLoadedListener([](Scene& scene) { Apply(scene); });
  Apply(world_.activeScene());
}

PhoneMode::~PhoneMode() {
  if (!listener_) return;
  world_.RemoveSceneLoadedListener(listener_);
  Application::SetMobilePlatform(false);
}

void PhoneMode::Apply(Scene& scene) {
  for (const auto& go : scene.objects())
    if (auto* hud = go->GetComponent<GameManagerAndUI>()) hud->IsMobile = true;
}

bool PhoneMode::SceneIsMobile(const Scene& scene) {
  for (const auto& go : scene.objects()) {
    if (go->IsDestroyPending()) continue;
    if (auto* hud = go->GetComponent<GameManagerAndUI>()) return hud->IsMobile;
  }
  return false;
}

}  // namespace vesk
