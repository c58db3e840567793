#pragma once
// The playable scene of GameFixture with the game's own vehicles: a car (four
// wheel colliders, visible wheels, seat, IK targets, steering wheel, entry
// area) or a motorcycle (two wheels, body pivot and lean transform), built in
// code at an offset and turned a quarter round, so world and local axes differ.
// Frames are one physics step long (0.02 s), so each frame runs exactly one
// fixed step before the per-frame work.
#include <cmath>
#include <functional>
#include <string>

#include "game/game_fixture.h"
#include "platform/core/layer_mask.h"
#include "platform/core/renderer.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/wheel_collider.h"
#include "vehicles/vehicle.h"

namespace vesk::test {

struct VehicleOptions {
  VehicleType type = VehicleType::Car;
  Vector3 position{20, 0, 30};
  float yaw = 90;
};

class VehicleFixture : public GameFixture {
 protected:
  static constexpr int kVehicleLayer = 10;
  static constexpr int kCorrectionLayer = 12;

  VehicleFixture() {
    dt = 0.02f;
    Physics::IgnoreLayerCollision(kVehicleLayer, kCorrectionLayer, true);
  }
  ~VehicleFixture() override { Physics::IgnoreLayerCollision(kVehicleLayer, kCorrectionLayer, false); }

  /// Builds the scene (ground on layer "Default") and one vehicle; the player stands at the origin.
  Vehicle* BuildWithVehicle(const VehicleOptions& o = {}) {
    Build();
    return MakeVehicle(o);
  }

  Vehicle* MakeVehicle(const VehicleOptions& o) {
    const bool car = o.type == VehicleType::Car;
    GameObject* root = scene().CreateGameObject(car ? "Car" : "Motorcycle");
    root->SetLayer(kVehicleLayer);
    root->transform()->SetPositionAndRotation(o.position, Quaternion::Euler(0, o.yaw, 0));
    auto* rigid = root->AddComponent<Rigidbody>();
    rigid->SetMass(car ? 1500.0f : 250.0f);
    auto* shell = root->AddComponent<BoxCollider>();
    shell->SetCenter({0, 0.7f, 0});
    shell->SetSize(car ? Vector3{1.8f, 0.6f, 4.0f} : Vector3{0.4f, 0.6f, 1.8f});
    vehicle = root->AddComponent<Vehicle>();
    vehicle->TypeOfVehicle = o.type;
    vehicle->WhatIsGround = LayerMask{1 << 0};
    vehicle->CenterOfMassPosition = Child(root, "CenterOfMass", {0, 0.3f, 0});
    vehicle->PlayerLocation = Child(root, "Seat", {-0.4f, 0.6f, -0.2f});
    vehicle->LeftHandPositionIK = Child(root, "LeftHand", {-0.6f, 1.1f, 0.3f});
    vehicle->RightHandPositionIK = Child(root, "RightHand", {-0.2f, 1.1f, 0.3f});
    vehicle->LeftFootPositionIK = Child(root, "LeftFoot", {-0.55f, 0.4f, 0.9f});
    vehicle->RightFootPositionIK = Child(root, "RightFoot", {-0.25f, 0.4f, 0.9f});
    vehicle->SteeringWheel = Child(root, "SteeringWheel", {-0.4f, 1.1f, 0.4f})->gameObject();
    GameObject* mesh = Child(root, "Body", {0, 0.7f, 0})->gameObject();
    mesh->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive("box");
    mesh->AddComponent<MeshRenderer>();
    vehicle->VehicleMesh = mesh;

    const std::vector<Vector3> spots = car ? std::vector<Vector3>{{-0.8f, 0.5f, 1.4f},
                                                                  {0.8f, 0.5f, 1.4f},
                                                                  {-0.8f, 0.5f, -1.4f},
                                                                  {0.8f, 0.5f, -1.4f}}
                                           : std::vector<Vector3>{{0, 0.5f, 0.8f}, {0, 0.5f, -0.8f}};
    for (size_t i = 0; i < spots.size(); ++i) {
      Transform* w = Child(root, "WheelCollider" + std::to_string(i), spots[i]);
      w->gameObject()->SetLayer(kVehicleLayer);
      auto* wheel = w->gameObject()->AddComponent<WheelCollider>();
      wheel->SetRadius(0.35f);
      wheel->SetSuspensionDistance(0.2f);
      vehicle->WheelColliders.emplace_back(wheel);
      vehicle->Wheels.emplace_back(Child(root, "Wheel" + std::to_string(i), spots[i]));
    }
    if (!car) {
      GameObject* pivot = scene().CreateGameObject("BodyPivot", root->transform());
      pivot->transform()->SetLocalPosition({0, 0, 0});
      pivot->transform()->SetLocalRotation(Quaternion::identity());
      vehicle->MotorcycleBodyPivot = pivot->transform();
      vehicle->MotorcycleRotZ = Child(pivot, "Lean", {0, 0, 0});
    }
    GameObject* area = scene().CreateGameObject("Area", root->transform());
    area->SetTag("VehicleArea");
    area->transform()->SetLocalPosition({-1.3f, 1, 0});
    area->transform()->SetLocalRotation(Quaternion::identity());
    auto* trigger = area->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({1.9f, 2, 3});
    return vehicle;
  }

  Transform* Child(GameObject* parent, const std::string& name, Vector3 local) {
    GameObject* go = scene().CreateGameObject(name, parent->transform());
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalRotation(Quaternion::identity());
    return go->transform();
  }

  WheelCollider* Wheel(size_t i) const { return vehicle->WheelColliders.at(i); }
  Rigidbody* CarBody() const { return vehicle->GetComponent<Rigidbody>(); }
  Transform* CarTransform() const { return vehicle->transform(); }

  /// The player walks into the vehicle's area (put there directly) and presses the enter key.
  void EnterVehicle() {
    playerObject->transform()->SetPosition(vehicle->transform()->TransformPoint({-1.5f, 0.05f, 0}));
    Step(3);
    ASSERT_EQ(player->VehicleInArea.get(), vehicle);
    TapKey(KeyCode::F);
    Step(2);
    ASSERT_TRUE(player->IsDriving);
  }

  /// Holds a key for one frame.
  void TapKey(KeyCode key) {
    script.SetKey(key, true);
    Step();
    script.SetKey(key, false);
  }

  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  Vehicle* vehicle = nullptr;
};

}  // namespace vesk::test
