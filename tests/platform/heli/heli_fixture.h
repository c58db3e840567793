#pragma once
// A helicopter on flat ground, built in code: a 1500 kg body with its hull, the
// flight controller switched off and its controls left to the test, and the
// frame stepped at 60 frames a second with the physics at 50 steps.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/world_fixture.h"

namespace vesk::test {

class HelicopterTest : public WorldFixture {
 protected:
  HelicopterTest() {
    world.NewScene("Airfield");
    Time::SetFixedDeltaTime(0.02f);
    Time::SetTimeScale(1);
    GameObject* ground = Make("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    heliObject = Make("Helicopter");
    heliObject->transform()->SetPosition({10, 0.6f, 0});
    body = heliObject->AddComponent<Rigidbody>();
    body->SetMass(1500);
    auto* hull = heliObject->AddComponent<BoxCollider>();
    hull->SetSize({2, 1.2f, 5});
    heli = heliObject->AddComponent<HelicopterController>();
    heli->CollectiveAxis = heli->PitchAxis = heli->RollAxis = heli->YawAxis = "";
    heli->SkidHeight = 0.6f;
    heli->SetEnabled(false);
  }

  void Fly(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
  float Height() const { return heliObject->transform()->position().y; }

  LogCapture log;
  GameObject* heliObject = nullptr;
  Rigidbody* body = nullptr;
  HelicopterController* heli = nullptr;
};

}  // namespace vesk::test
