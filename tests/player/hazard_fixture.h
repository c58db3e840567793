#pragma once
// The playable scene of GameFixture with a small ragdoll on the character:
// rigid bodies, colliders and joints on the hips, chest, head and both thighs,
// get-up states whose clips release the locomotion lock at their end, and
// helpers to build tagged zones and step until a condition holds.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/animation/animation_clip.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/sphere_collider.h"
#include "player/advanced_ragdoll_controller.h"
#include "support/game_fixture.h"

namespace vesk::test {

class HazardFixture : public GameFixture {
 protected:
  /// Seconds into the get-up clips at which they call "move".
  static constexpr float kGetUpMoveTime = 0.9f;

  /// The fixture's character with ragdoll limbs and an AdvancedRagdollController.
  void BuildRagdollPlayer() {
    Build();
    animator->controller = GetUpController();
    Transform* hips = Bone("Hips");
    Limb(hips, 12, nullptr, {})->AddComponent<BoxCollider>()->SetSize({0.34f, 0.2f, 0.2f});
    Limb(Bone("Chest"), 15, hips, {0, -0.2f, 0})->AddComponent<BoxCollider>()->SetSize({0.36f, 0.34f, 0.22f});
    Limb(Bone("Head"), 5, Bone("Chest"), {0, -0.12f, 0})->AddComponent<SphereCollider>()->SetRadius(0.11f);
    for (float side : {-0.1f, 0.1f}) {
      GameObject* thigh = scene().CreateGameObject(side < 0 ? "LeftUpperLeg" : "RightUpperLeg", hips);
      thigh->transform()->SetPosition({side, 0.48f, 0});
      auto* capsule = Limb(thigh->transform(), 8, hips, {0, 0.4f, 0})->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.08f);
      capsule->SetHeight(0.86f);
    }
    ragdoll = playerObject->AddComponent<AdvancedRagdollController>();
  }

  Transform* Bone(const std::string& name) const { return playerObject->transform()->Find(FullPath(name)); }

  /// A static box at `position`, tagged `tag`, as a trigger or solid.
  GameObject* Zone(const std::string& name, const std::string& tag, Vector3 position, Vector3 size,
                   bool trigger) {
    GameObject* go = scene().CreateGameObject(name);
    go->SetTag(tag);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
  }

  /// Steps frames until `done` holds or `seconds` of game time pass; true when it held.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    const float end = Time::time() + seconds;
    while (Time::time() < end) {
      Step();
      if (done()) return true;
    }
    return false;
  }

  AdvancedRagdollController* ragdoll = nullptr;

 private:
  static std::string FullPath(const std::string& name) {
    static const char* chain[] = {"Hips", "Spine", "Chest", "UpperChest", "Neck", "Head"};
    std::string path;
    for (const char* bone : chain) {
      path += path.empty() ? bone : std::string("/") + bone;
      if (name == bone) return path;
    }
    return "Hips/" + name;  // the thighs hang straight off the hips
  }

  /// Gives a bone a rigid body, and a joint to `parent` at `anchor` (bone-local) when there is one.
  GameObject* Limb(Transform* bone, float mass, Transform* parent, Vector3 anchor) {
    GameObject* go = bone->gameObject();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    if (parent) {
      auto* joint = go->AddComponent<CharacterJoint>();
      joint->SetConnectedBody(parent->GetComponent<Rigidbody>());
      joint->SetAxis(Vector3::right);
      joint->SetAnchor(anchor);
    }
    return go;
  }

  /// The fixture's controller plus the two get-up states on layer 0.
  static std::shared_ptr<AnimatorController> GetUpController() {
    auto controller = PlayerController();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Get Up";
    clip->length = 1.2f;
    clip->events.push_back({kGetUpMoveTime, "move", Value()});
    for (const char* name : {"Get Up From Belly", "Get Up From Back"}) {
      AnimatorState state;
      state.name = name;
      state.motion.clip = clip;
      controller->layers[0].states.push_back(state);
    }
    return controller;
  }
};

}  // namespace vesk::test
