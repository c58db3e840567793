#pragma once
// The playable scene of PlayerFixture made ready to shoot: the character
// stands off the origin and turned (so world and local axes differ), a camera
// rig follows it, its weapon pivot carries a WeaponAimRotationCenter with a
// pistol grip and a long-gun grip, and weapons can be put in its hands with
// muzzle, slide, left-hand grip, sounds and the effect templates (bullet,
// muzzle flash, casing, impact effect, bullet hole) of a template scene.
// Bullets fly on a layer of their own that does not collide with itself, as
// the shipped project has it.
#include <memory>
#include <string>
#include <vector>

#include "camera/cam_pivot_controller.h"
#include "combat/bullet.h"
#include "combat/weapon.h"
#include "combat/weapon_aim_rotation_center.h"
#include "game/player_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/cursor.h"
#include "platform/physics/sphere_collider.h"

namespace vesk::test {

class CombatFixture : public PlayerFixture {
 protected:
  static constexpr int kBulletLayer = 15;
  /// Where the character stands and which way it faces (degrees of yaw).
  static constexpr Vector3 kStand{4, 0, -3};
  static constexpr float kYaw = 30;

  void SetUp() override {
    ProjectSettings::Get().SetLayersCollide(kBulletLayer, kBulletLayer, false);
    BuildPlayerScene();
    BuildCombat();
  }
  void TearDown() override {
    ProjectSettings::Get().ResetToDefaults();
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
  }

  void BuildCombat() {
    AddLimbs();
    playerObject->transform()->SetPositionAndRotation(kStand, Quaternion::Euler(0, kYaw, 0));
    body->SetPosition(kStand);
    body->SetRotation(Quaternion::Euler(0, kYaw, 0));
    player->CrosshairHitMask = LayerMask::GetMask({"Default", "Terrain", "Walls"});
    player->HumanoidSpine = playerObject->transform()->Find("Hips/Spine/Chest/UpperChest");

    GameObject* pivotObject = scene().CreateGameObject("CameraPivot");
    pivotObject->transform()->SetPosition(kStand + Vector3(0, 1.5f, 0));
    camera->transform()->SetParent(pivotObject->transform(), false);
    camera->transform()->SetLocalPosition({0, 0, 0});
    camera->transform()->SetLocalRotation(Quaternion::identity());
    rig = pivotObject->AddComponent<CamPivotController>();

    // The weapon pivot on the character, its two grips off its origin and turned.
    weaponPivot = scene().CreateGameObject("PivotWeapons", playerObject->transform());
    weaponPivot->transform()->SetLocalPosition({0, 1.35f, 0});
    positions = weaponPivot->AddComponent<WeaponAimRotationCenter>();
    for (auto [name, local, euler] :
         {std::tuple{"Pistol Grip", Vector3(0.2f, -0.1f, 0.35f), Vector3(0, 5, 0)},
          std::tuple{"Rifle Grip", Vector3(0.15f, -0.05f, 0.25f), Vector3(0, -4, 2)}}) {
      GameObject* grip = scene().CreateGameObject(name, weaponPivot->transform());
      grip->transform()->SetLocalPosition(local);
      grip->transform()->SetLocalEulerAngles(euler);
      positions->WeaponPositionName.push_back(name);
      positions->WeaponPositionTransform.push_back(grip->transform());
      positions->ID.push_back(positions->WeaponPositionsLengh++);
    }
    player->PivotWeapons = weaponPivot;
    BuildTemplates();
  }

  /// Arms and legs on the fixture's spine, so the animator has a humanoid rig to run its IK pass on.
  void AddLimbs() {
    Transform* root = playerObject->transform();
    auto chain = [&](const char* parentPath, std::initializer_list<std::pair<const char*, Vector3>> bones) {
      Transform* parent = root->Find(parentPath);
      for (auto [name, at] : bones) {
        GameObject* b = scene().CreateGameObject(name, parent);
        b->transform()->SetPosition(at);
        parent = b->transform();
      }
    };
    for (float side : {-1.0f, 1.0f}) {
      const bool left = side < 0;
      chain("Hips/Spine/Chest/UpperChest",
            {{left ? "LeftUpperArm" : "RightUpperArm", {0.2f * side, 1.4f, 0}},
             {left ? "LeftLowerArm" : "RightLowerArm", {0.45f * side, 1.4f, 0}},
             {left ? "LeftHand" : "RightHand", {0.7f * side, 1.4f, 0}}});
      chain("Hips", {{left ? "LeftUpperLeg" : "RightUpperLeg", {0.1f * side, 0.85f, 0}},
                     {left ? "LeftLowerLeg" : "RightLowerLeg", {0.1f * side, 0.48f, 0}},
                     {left ? "LeftFoot" : "RightFoot", {0.1f * side, 0.08f, 0}}});
    }
    animator->Rebind();
  }

  /// The effect templates, outside the running scene.
  void BuildTemplates() {
    templates = std::make_unique<Scene>("Templates");
    impactTemplate = templates->CreateGameObject("Impact");
    holeTemplate = templates->CreateGameObject("Hole");
    flashTemplate = templates->CreateGameObject("Flash");
    casingTemplate = templates->CreateGameObject("Casing");
    casingTemplate->SetLayer(kBulletLayer);
    casingTemplate->AddComponent<Rigidbody>()->SetMass(0.01f);
    casingTemplate->AddComponent<BoxCollider>()->SetSize({0.01f, 0.01f, 0.02f});
    for (auto type :
         {BulletMovementType::Physics, BulletMovementType::Calculated, BulletMovementType::Teleport})
      bulletTemplates.push_back(MakeBulletTemplate(type));
  }

  GameObject* MakeBulletTemplate(BulletMovementType type, float velocity = 100, bool gravity = true) {
    GameObject* go = templates->CreateGameObject("Bullet");
    go->SetTag("Bullet");
    go->SetLayer(kBulletLayer);
    auto* rbody = go->AddComponent<Rigidbody>();
    rbody->SetMass(0.02f);
    rbody->SetUseGravity(gravity);
    go->AddComponent<SphereCollider>()->SetRadius(0.02f);
    auto* bullet = go->AddComponent<Bullet>();
    bullet->MovementType = type;
    bullet->BulletVelocity = velocity;
    bullet->DestroyBulletParticle = impactTemplate;
    bullet->BulletHole = holeTemplate;
    return go;
  }

  /// A weapon in the next slot of the character's hands, on grip `positionId`, with muzzle, slide
  /// and left-hand grip, its sounds and the templates. Call before the first frame (the start-up
  /// puts the hand's weapons away).
  Weapon* AddWeapon(const std::string& name, WeaponFireMode mode, int positionId = 1, bool unlocked = true,
                    BulletMovementType bullets = BulletMovementType::Calculated) {
    Transform* grip = positions->WeaponPositionTransform[static_cast<size_t>(positionId)];
    GameObject* go = scene().CreateGameObject(name, grip);
    go->AddComponent<AudioSource>()->playOnAwake = false;
    go->AddComponent<BoxCollider>()->SetSize({0.05f, 0.1f, 0.5f});
    auto* w = go->AddComponent<Weapon>();
    w->WeaponName = name;
    w->FireMode = mode;
    w->WeaponPositionID = positionId;
    w->WeaponSwitchID = static_cast<int>(player->Weapons.size());
    w->Unlocked = unlocked;
    w->AimMode = WeaponAimMode::CameraApproach;
    w->BulletPrefab = bulletTemplates[static_cast<size_t>(bullets)];
    w->MuzzleFlashParticlePrefab = flashTemplate;
    w->BulletCasingPrefab = casingTemplate;
    w->SliderMovementOffset = 0.04f;
    w->ShootAudio = AudioClip::Create(name + " shot", 1, 8000, std::vector<float>(80, 0.5f));
    w->ReloadAudio = AudioClip::Create(name + " reload", 1, 8000, std::vector<float>(80, 0.25f));
    GameObject* muzzle = scene().CreateGameObject("Muzzle", go->transform());
    muzzle->transform()->SetLocalPosition({0, 0.03f, 0.4f});
    w->Shoot_Position = muzzle->transform();
    GameObject* slide = scene().CreateGameObject("Slide", go->transform());
    slide->transform()->SetLocalPosition({0, 0.05f, 0.05f});
    w->GunSlider = slide->transform();
    GameObject* hand = scene().CreateGameObject("Left Hand Grip", go->transform());
    hand->transform()->SetLocalPosition({-0.02f, -0.03f, 0.2f});
    w->IK_Position_LeftHand = hand->transform();
    player->Weapons.push_back(w);
    return w;
  }

  /// Runs the start-up frame, lets the rig settle behind the character, and selects slot 0.
  void StartArmed(float settle = 2) {
    Step();
    Simulate(settle);
    Tap("Next");
    Simulate(0.5f);
  }

  /// A wall across the camera's view, `distance` metres ahead of the camera, on the Walls layer.
  GameObject* WallAhead(float distance, Vector3 size = {20, 20, 0.5f}) {
    Transform* view = camera->transform();
    GameObject* go = scene().CreateGameObject("Target Wall");
    go->SetLayer(LayerMask::NameToLayer("Walls"));
    const Quaternion facing = Quaternion::LookRotation(view->forward());
    go->transform()->SetPositionAndRotation(view->position() + view->forward() * (distance + size.z / 2),
                                            facing);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }

  /// Live copies of the template named `name` in the running scene.
  int Count(const std::string& name) { return static_cast<int>(Copies(name).size()); }
  std::vector<GameObject*> Copies(const std::string& name) {
    std::vector<GameObject*> out;
    for (const auto& go : scene().objects())
      if (go->name() == name + "(Clone)" && !go->IsDestroyPending() && go->activeInHierarchy())
        out.push_back(go.get());
    return out;
  }
  std::vector<Bullet*> Bullets() { return FindObjectsOfType<Bullet>(); }

  CamPivotController* rig = nullptr;
  GameObject* weaponPivot = nullptr;
  WeaponAimRotationCenter* positions = nullptr;
  std::unique_ptr<Scene> templates;
  std::vector<GameObject*> bulletTemplates;
  GameObject* impactTemplate = nullptr;
  GameObject* holeTemplate = nullptr;
  GameObject* flashTemplate = nullptr;
  GameObject* casingTemplate = nullptr;
};

}  // namespace vesk::test
