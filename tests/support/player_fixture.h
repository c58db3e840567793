#pragma once
// The playable scene of GameFixture with the character's probes looking at
// the ground layers, plus builders for the obstacles of the locomotion tests
// (ramps, steps, walls, tagged ground tiles) and stepping helpers that check
// the character's invariants on every frame: nothing becomes NaN and the
// body never sinks below the ground plane at y = 0.
#include <cmath>
#include <string>

#include "platform/audio/audio_subsystem.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/layer_mask.h"
#include "platform/core/time.h"
#include "support/game_fixture.h"

namespace vesk::test {

class PlayerFixture : public GameFixture {
 protected:
  void SetUp() override { BuildPlayerScene(); }

  void BuildPlayerScene(const SceneOptions& options = {}) {
    Build(options);
    player->WhatIsGround = LayerMask::GetMask({"Default", "Terrain", "Walls"});
    // Heavier than the default fixture body, as the game's template: the
    // jump impulse then lifts the character about 1.3 m.
    body->SetMass(100);
    // Slimmer than the step probe's reach ahead (0.3 m), so the probe
    // finds a step's top while the capsule touches its face.
    static_cast<CapsuleCollider*>(collider)->SetRadius(0.25f);
  }

  /// A static box collider: centre, full size, rotation (Euler degrees), optional tag.
  GameObject* Box(const std::string& name, Vector3 centre, Vector3 size, Vector3 euler = {},
                  const std::string& tag = "") {
    GameObject* go = scene().CreateGameObject(name);
    go->transform()->SetPositionAndRotation(centre, Quaternion::Euler(euler));
    go->AddComponent<BoxCollider>()->SetSize(size);
    if (!tag.empty()) go->SetTag(tag);
    return go;
  }

  /// A ramp rising along +z at `degrees`, its top surface starting at ground level at z = z0.
  /// Returns the top-surface point `along` metres up the slope from its foot.
  Vector3 Ramp(float degrees, float z0, float length = 12, float along = 0) {
    const float thickness = 1.0f;
    const Quaternion r = Quaternion::Euler(-degrees, 0, 0);
    const Vector3 foot(0, 0, z0);
    const Vector3 centre = foot + r * Vector3(0, -thickness / 2, length / 2);
    Box("Ramp", centre, {6, thickness, length}, {-degrees, 0, 0});
    return foot + r * Vector3(0, 0, along);
  }

  /// Puts the character (body and transform) at `p`, at rest, facing +z.
  void Place(Vector3 p) {
    playerObject->transform()->SetPositionAndRotation(p, Quaternion::identity());
    body->SetPosition(p);
    body->SetVelocity({});
  }

  /// Turns the camera to a heading (yaw, degrees) with a downward pitch, as a rig would.
  void CameraHeading(float yaw, float pitch = 15) {
    camera->transform()->SetRotation(Quaternion::Euler(pitch, yaw, 0));
  }

  void Stick(float horizontal, float vertical) {
    script.SetAxis("Horizontal", horizontal);
    script.SetAxis("Vertical", vertical);
  }
  void Hold(const std::string& button, bool held = true) { script.SetButton(button, held); }
  /// Presses a button for one frame.
  void Tap(const std::string& button) {
    Hold(button);
    Step();
    Hold(button, false);
  }

  Vector3 Position() const { return playerObject->transform()->position(); }
  Vector3 Velocity() const { return body->velocity(); }
  float Yaw() const { return playerObject->transform()->eulerAngles().y; }
  /// Horizontal speed of the body, m/s.
  float GroundSpeed() const {
    const Vector3 v = Velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }

  /// Steps frames, checking after each one that the character's state is finite and above the ground.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Step();
      CheckInvariants();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  void CheckInvariants() {
    const Vector3 p = Position();
    const Vector3 v = Velocity();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        << "position went non-finite at frame " << Time::frameCount();
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
        << "velocity went non-finite at frame " << Time::frameCount();
    ASSERT_TRUE(std::isfinite(player->VelocityMultiplier) && std::isfinite(player->BodyRotation) &&
                std::isfinite(player->GroundAngle) && std::isfinite(player->SlidingVelocity));
    ASSERT_GT(p.y, -0.05f) << "the character sank below the ground at frame " << Time::frameCount();
  }

  /// Makes the base layer flip between "Idle" and "Fired" each time `trigger` fires, so a
  /// test sees whether it fired an odd number of times (once, when it stays "Fired").
  void WatchTrigger(const std::string& trigger) {
    auto c = PlayerController();
    int parameter = -1;
    for (size_t i = 0; i < c->parameters.size(); ++i)
      if (c->parameters[i].name == trigger) parameter = static_cast<int>(i);
    ASSERT_GE(parameter, 0) << trigger;
    AnimatorControllerLayer& base = c->layers[0];
    base.states.clear();
    for (const char* name : {"Idle", "Fired"}) {
      AnimatorState state;
      state.name = name;
      AnimatorStateTransition flip;
      flip.destination = base.states.empty() ? 1 : 0;
      flip.duration = 0;
      flip.conditions.push_back({AnimatorConditionMode::If, parameter, 0});
      state.transitions.push_back(flip);
      base.states.push_back(std::move(state));
    }
    animator->controller = c;
  }
  bool Fired() const { return animator->GetCurrentAnimatorStateInfo(0).IsName("Fired"); }

  /// The null audio backend's record of plays (the headless world's default backend).
  NullAudioBackend& Audio() { return *world.GetSubsystem<AudioSubsystem>()->nullBackend(); }
};

}  // namespace vesk::test
