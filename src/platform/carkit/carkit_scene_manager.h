#pragma once
// The car package's scene manager: which car the player drives and which
// package camera shows it. It sits once in a scene; on start it takes the
// first car and camera of the scene when none is set, and points the camera
// at the car.
#include "platform/core/component.h"

namespace vesk {

class CarkitCar;
class CarkitCamera;

class CarkitSceneManager : public Behaviour {
  VESK_COMPONENT(CarkitSceneManager, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarkitSceneManager>& t);

  /// The scene's manager (the first one found, kept), or null when the scene has none.
  static CarkitSceneManager* Instance();

  /// The car the player drives, or none; scene data.
  Ref<CarkitCar> activePlayerVehicle;
  /// The package camera showing it, or none; scene data.
  Ref<CarkitCamera> activePlayerCamera;

  /// Hands the player another car (or none); the active camera follows it.
  void SetActivePlayerVehicle(CarkitCar* car);

 protected:
  void Awake() override;
};

}  // namespace vesk
