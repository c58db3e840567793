/*
 * Finds the scene's manager on demand and keeps its camera pointed at its car, first in Awake and
 * then on each change of car.
 */
#include "platform/carkit/carkit_scene_manager.h"

#include <vector>

#include "platform/carkit/carkit_camera.h"
#include "platform/carkit/carkit_car.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"

namespace vesk {

namespace {
Ref<CarkitSceneManager> g_instance;
}

VESK_REGISTER(CarkitSceneManager)

void CarkitSceneManager::Reflect(TypeBuilder<CarkitSceneManager>& t) {
  t.Purpose("The car package's scene manager: the active car, its camera and the teleport point.");
  t.Field(VESK_MEMBER(CarkitSceneManager, activePlayerVehicle))
      .Field(VESK_MEMBER(CarkitSceneManager, activePlayerCamera));
}

CarkitSceneManager* CarkitSceneManager::Instance() {
  // While the kept reference is null each call searches again, so asking too early does not fix
  // the answer at null.
  if (CarkitSceneManager* m = g_instance.get()) return m;
  CarkitSceneManager* found = FindObjectOfType<CarkitSceneManager>(true);
  g_instance = found;
  return found;
}

void CarkitSceneManager::Awake() {
  if (!activePlayerVehicle) activePlayerVehicle = FindObjectOfType<CarkitCar>();
  if (!activePlayerCamera) activePlayerCamera = FindObjectOfType<CarkitCamera>();
  // Needs both lookups above done first; a camera that already has a car keeps it.
  if (CarkitCamera* cam = activePlayerCamera; cam && !cam->playerCar) cam->playerCar = activePlayerVehicle;
}

void CarkitSceneManager::SetActivePlayerVehicle(CarkitCar* car) {
  activePlayerVehicle = car;
  // Unlike Awake, this replaces whatever car the camera had, and null clears it.
  if (CarkitCamera* cam = activePlayerCamera) cam->playerCar = car;
}

}  // namespace vesk
