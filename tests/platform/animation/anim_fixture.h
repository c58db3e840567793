#pragma once
// A world with a small humanoid skeleton built in code, and helpers to give
// it a controller written as JSON text and to step frames the way the game
// does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "support/world_fixture.h"

namespace vesk {

/// Receives clip events and the animator passes of the object it sits on.
class AnimProbe : public Behaviour {
  VESK_COMPONENT(AnimProbe, Behaviour)

 public:
  static void Reflect(TypeBuilder<AnimProbe>& t);
  void footstep() { calls.push_back("footstep"); }
  void hit(float strength) {
    calls.push_back("hit");
    lastArgument = strength;
  }
  void land() { calls.push_back("land"); }
  void OnAnimatorMove() override {
    ++moves;
    if (onMove) onMove();
  }
  void OnAnimatorIK(int layer) override {
    ikLayers.push_back(layer);
    if (onIK) onIK(layer);
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }

  std::vector<std::string> calls;
  float lastArgument = 0;
  int moves = 0;
  std::vector<int> ikLayers;
  std::function<void()> onMove;
  std::function<void(int)> onIK;
};

/// Only receives the "footstep" event (a second receiver on the same object).
class FootstepListener : public Behaviour {
  VESK_COMPONENT(FootstepListener, Behaviour)

 public:
  static void Reflect(TypeBuilder<FootstepListener>& t);
  void footstep() { ++steps; }
  int steps = 0;
};

}  // namespace vesk

namespace vesk::test {

class AnimFixture : public WorldFixture {
 protected:
  AnimFixture() { world.NewScene("Animation"); }

  /// Child object at a local position.
  Transform* Bone(const std::string& name, Transform* parent, Vector3 local) {
    GameObject* go = scene().CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(local);
    return go->transform();
  }

  /// A character 1.8 m tall facing +z: hips 1 m up, arms hanging slightly bent
  /// (elbows back), legs slightly bent (knees forward). No upper chest.
  GameObject* MakeHumanoid(const std::string& name = "Player") {
    GameObject* root = scene().CreateGameObject(name);
    Transform* r = root->transform();
    Transform* hips = Bone("Hips", r, {0, 1.0f, 0});
    Transform* spine = Bone("Spine", hips, {0, 0.1f, 0});
    Transform* chest = Bone("Chest", spine, {0, 0.15f, 0});
    Transform* neck = Bone("Neck", chest, {0, 0.25f, 0});
    Bone("Head", neck, {0, 0.1f, 0});
    for (int side = -1; side <= 1; side += 2) {
      const std::string s = side < 0 ? "Left" : "Right";
      const float x = static_cast<float>(side);
      Transform* shoulder = Bone(s + "Shoulder", chest, {0.05f * x, 0.2f, 0});
      Transform* upper = Bone(s + "UpperArm", shoulder, {0.12f * x, 0, 0});
      Transform* lower = Bone(s + "LowerArm", upper, {0, -0.28f, -0.03f});
      Bone(s + "Hand", lower, {0, -0.25f, 0.03f});
      Transform* thigh = Bone(s + "UpperLeg", hips, {0.1f * x, -0.05f, 0});
      Transform* shin = Bone(s + "LowerLeg", thigh, {0, -0.45f, 0.03f});
      Transform* foot = Bone(s + "Foot", shin, {0, -0.42f, -0.03f});
      Bone(s + "Toes", foot, {0, -0.05f, 0.12f});
    }
    return root;
  }

  std::shared_ptr<AnimatorController> Controller(const std::string& json) {
    std::string error;
    auto c = AnimatorController::FromJson(json, "test.json", error);
    EXPECT_TRUE(c) << error;
    return c;
  }

  /// A humanoid with an Animator running `json` and an AnimProbe.
  Animator* MakeAnimated(const std::string& json, const std::string& name = "Player") {
    GameObject* go = MakeHumanoid(name);
    probe = go->AddComponent<AnimProbe>();
    Animator* a = go->AddComponent<Animator>();
    a->controller = Controller(json);
    return a;
  }

  void Step(int frames = 1, float frameDt = kDt) {
    for (int i = 0; i < frames; ++i) world.Tick(frameDt);
  }

  AnimProbe* probe = nullptr;
};

/// Degrees between two rotations.
inline float AngleBetween(Quaternion a, Quaternion b) {
  return Quaternion::Angle(a, b);
}

}  // namespace vesk::test
