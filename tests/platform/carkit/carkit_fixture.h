#pragma once
// A package car on flat ground, with its settings object, scene manager and
// camera, built in code: four wheels (front steering, rear driven, rear
// handbrake) under a 1200 kg body. The car starts at an offset and turned, so
// local and world axes differ.
#include <gtest/gtest.h>

#include <string>

#include "platform/carkit/carkit_camera.h"
#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_scene_manager.h"
#include "platform/carkit/carkit_settings.h"
#include "platform/carkit/carkit_wheel.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "support/world_fixture.h"

namespace vesk::test {

class CarkitFixture : public WorldFixture {
 protected:
  CarkitFixture() {
    world.NewScene("Garage");
    Time::SetFixedDeltaTime(0.02f);
    Time::SetTimeScale(1);
    GameObject* ground = Make("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    settings = Make("Car Settings")->AddComponent<CarkitSettings>();
  }

  // Builds the car (wheels in the order front left, front right, rear left, rear right), the
  // manager and the camera. `wheelCount` below four leaves the last ones out.
  CarkitCar* BuildCar(int wheelCount = 4, Vector3 at = {30, 0.6f, -20}, float heading = 90) {
    carObject = Make("Car");
    carObject->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, heading, 0));
    body = carObject->AddComponent<Rigidbody>();
    body->SetMass(1200);
    auto* hull = carObject->AddComponent<BoxCollider>();
    hull->SetCenter({0, 0.3f, 0});
    hull->SetSize({1.8f, 0.6f, 4.2f});
    const Vector3 places[] = {
        {-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
    const char* names[] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    for (int i = 0; i < wheelCount; ++i) {
      GameObject* w = Make(names[i], carObject->transform());
      w->transform()->SetLocalPosition(places[i]);
      auto* collider = w->AddComponent<WheelCollider>();
      collider->SetRadius(0.35f);
      collider->SetSuspensionDistance(0.2f);
      auto* wheel = w->AddComponent<CarkitWheel>();
      wheel->front = i < 2;
      wheel->driven = i >= 2;
      wheel->handbrake = i >= 2;
    }
    car = carObject->AddComponent<CarkitCar>();
    body->SetCenterOfMass({0, 0.05f, 0});
    GameObject* cam = Make("Car Camera");
    camera = cam->AddComponent<CarkitCamera>();
    manager = Make("Car Scene Manager")->AddComponent<CarkitSceneManager>();
    return car;
  }

  void Drive(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  LogCapture log;
  CarkitSettings* settings = nullptr;
  GameObject* carObject = nullptr;
  Rigidbody* body = nullptr;
  CarkitCar* car = nullptr;
  CarkitCamera* camera = nullptr;
  CarkitSceneManager* manager = nullptr;
};

}  // namespace vesk::test
