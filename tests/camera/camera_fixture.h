#pragma once
// The playable test scene with the camera rig in it: the scene camera moved
// under a pivot carrying CamPivotController, a character whose routines do
// nothing (tests set its state flags as its routines would), a weapon the
// player can aim with, and helpers for vehicles and walls.
#include "camera/cam_pivot_controller.h"
#include "combat/weapon.h"
#include "platform/core/layer_mask.h"
#include "platform/input/cursor.h"
#include "platform/physics/box_collider.h"
#include "support/game_fixture.h"
#include "support/scripted_controller.h"
#include "vehicles/vehicle.h"

namespace vesk::test {

class CameraFixture : public GameFixture {
 protected:
  /// The rig locks and hides the cursor; later tests start from the free cursor.
  ~CameraFixture() override {
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
  }

  /// Builds the scene, puts the camera under the pivot, and runs the first frame (every Start).
  void BuildRig(bool mobile = false, float playerYaw = 0, std::vector<std::string> skeleton = {}) {
    SceneOptions options;
    options.mobile = mobile;
    if (!skeleton.empty()) options.skeleton = std::move(skeleton);
    options.controllerType = &ScriptedController::StaticType();
    Build(options);
    // The character stands still: the rig's behaviour is checked against fixed anchors.
    body->SetIsKinematic(true);
    playerObject->transform()->SetEulerAngles({0, playerYaw, 0});
    // The upper-body anchor, as a scene names it for the character.
    spine = playerObject->transform()->Find("Hips/Spine/Chest/UpperChest");
    player->HumanoidSpine = spine;
    pivotObject = scene().CreateGameObject("CameraPivot");
    pivotObject->transform()->SetPosition({0, 1.5f, 0});
    camera->transform()->SetParent(pivotObject->transform(), false);
    camera->transform()->SetLocalPosition({0, 0, 0});
    rig = pivotObject->AddComponent<CamPivotController>();
    rig->CameraCollisionLayer = LayerMask::GetMask({"Walls"});
    rig->CameraCollisionDrivingLayer = LayerMask::GetMask({"Walls"});
    Step();
  }

  /// Lets the pivot reach the character and the camera distance settle.
  void Settle(float seconds = 3) { Simulate(seconds); }

  Transform* pivot() const { return pivotObject->transform(); }
  Vector3 cameraPosition() const { return camera->transform()->position(); }

  /// Where the on-foot placement puts the camera for a given distance.
  Vector3 OnFootPosition(float distance) const {
    Transform* p = pivot();
    return p->position() - p->forward() * distance + p->right() * rig->X_adjust + p->up() * rig->Y_adjust;
  }

  /// A held weapon on the player's right, at chest height, turned by `euler` degrees.
  Weapon* GiveWeapon(WeaponAimMode mode = WeaponAimMode::CameraApproach, Vector3 euler = {}) {
    GameObject* go = scene().CreateGameObject("Rifle", playerObject->transform());
    go->transform()->SetLocalPosition({0.3f, 1.3f, 0.4f});
    go->transform()->SetLocalEulerAngles(euler);
    auto* weapon = go->AddComponent<Weapon>();
    weapon->AimMode = mode;
    player->WeaponInUse = weapon;
    player->IsArmed = true;
    return weapon;
  }

  /// A vehicle the player sits in, at `position` turned by `euler` degrees.
  Vehicle* Drive(VehicleType type, Vector3 position, Vector3 euler) {
    GameObject* go = scene().CreateGameObject("Car");
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    auto* vehicle = go->AddComponent<Vehicle>();
    vehicle->TypeOfVehicle = type;
    // The camera reads only the vehicle's pose: it stays where the test puts it.
    vehicle->SetEnabled(false);
    player->VehicleInArea = vehicle;
    player->IsDriving = true;
    return vehicle;
  }

  /// A box wall (or trigger) of `size` centred at `centre`, on `layer`.
  BoxCollider* Wall(Vector3 centre, Vector3 size, const char* layer = "Walls", bool trigger = false) {
    GameObject* go = scene().CreateGameObject("Wall");
    go->SetLayer(LayerMask::NameToLayer(layer));
    go->transform()->SetPosition(centre);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
  }

  GameObject* pivotObject = nullptr;
  CamPivotController* rig = nullptr;
  Transform* spine = nullptr;
};

}  // namespace vesk::test
