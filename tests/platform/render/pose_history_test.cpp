// Drawing between fixed steps: what moves in the steps is drawn where it is at the frame's
// instant, so motion is smooth at any display rate, while the simulation stays untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/pose_history.h"
#include "platform/render/renderer.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"

namespace vesk::test {
namespace {

struct Recording {
  Recording() { vesk::PoseHistory::SetRecording(true); }
  ~Recording() { vesk::PoseHistory::SetRecording(false); }
};

class PoseHistory : public WorldFixture {};

// A body sliding at 3 m/s along world x under a turned, offset parent, with a child offset
// from it. Frames of 1/60 s against steps of 1/50 s: the body and its child are drawn at the
// position the motion reaches at the frame's instant, one step behind, never where the last
// step left them.
TEST_F(PoseHistory, DrawsBodiesAndTheirChildrenBetweenTheLastTwoSteps) {
  Recording on;
  world.NewScene("Slide");
  Scene& scene = world.activeScene();
  GameObject* holder = scene.CreateGameObject("Holder");
  holder->transform()->SetPosition(Vector3(5, 0, 5));
  holder->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject* body = scene.CreateGameObject("Body", holder->transform());
  body->AddComponent<BoxCollider>();
  auto* rb = body->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  GameObject* child = scene.CreateGameObject("Marker", body->transform());
  child->transform()->SetLocalPosition(Vector3(0, 1, 0));
  world.Tick(1.0f / 60.0f);
  rb->SetVelocity(Vector3(3, 0, 0));
  vesk::PoseHistory& history = *world.GetSubsystem<vesk::PoseHistory>();
  for (int frame = 0; frame < 40; ++frame) {
    world.Tick(1.0f / 60.0f);
    if (frame < 2) continue;  // first seen at rest: from the second step on it is moving
    const float alpha = world.fixedStepProgress();
    Vector3 p, c;
    Quaternion q;
    history.DrawPose(*body->transform(), p, q);
    history.DrawPose(*child->transform(), c, q);
    Vector3 now = body->transform()->position();
    // One step behind the body, advanced by the fraction of the step already run.
    Vector3 expected = now - Vector3(3, 0, 0) * (Time::fixedDeltaTime() * (1 - alpha));
    ASSERT_NEAR(p.x, expected.x, 1e-3f) << "frame " << frame;
    ASSERT_NEAR(p.z, now.z, 1e-4f);
    ASSERT_NEAR(c.x, p.x, 1e-4f) << "the child keeps its place on the body";
    ASSERT_NEAR(c.y, p.y + 1, 1e-4f);
  }
  // Something moved outside the steps (a teleport by gameplay) is drawn where it now is.
  body->transform()->SetPosition(Vector3(50, 0, 0));
  Vector3 p;
  Quaternion q;
  history.DrawPose(*body->transform(), p, q);
  EXPECT_FLOAT_EQ(p.x, 50);
}

// The shipped Playground, walking straight ahead at 60 frames a second: the camera placed from
// the pivot that follows the character in the fixed step moves a nearly equal distance each
// frame when drawn interpolated, while its raw pose stands still on the frames without a step.
TEST_F(PoseHistory, TheCameraMovesEvenlyWhileWalkingInPlayground) {
  Recording on;
  ShippedProject project;
  ASSERT_TRUE(project.loaded) << project.error;
  Assets::SetRoot(VESK_SOURCE_DIR "/assets");
  ASSERT_TRUE(UseShippedBindings(world));
  auto device = std::make_unique<ScriptedInputDevice>();
  ScriptedInputDevice& script = *device;
  world.GetSubsystem<InputSystem>()->SetDevice(std::move(device));
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("Playground", &error)) << error;
  script.SetAxis("Vertical", 1.0f);
  for (int i = 0; i < 150; ++i) world.Tick(1.0f / 60.0f);  // up to speed

  vesk::PoseHistory& history = *world.GetSubsystem<vesk::PoseHistory>();
  std::vector<float> drawn, raw;
  Vector3 lastDrawn, lastRaw;
  for (int i = 0; i <= 60; ++i) {
    world.Tick(1.0f / 60.0f);
    Camera* cam = Renderer::ActiveCamera();
    ASSERT_NE(cam, nullptr);
    Vector3 p;
    Quaternion q;
    history.DrawPose(*cam->transform(), p, q);
    Vector3 r = cam->transform()->position();
    if (i > 0) {
      drawn.push_back(Vector3::Distance(p, lastDrawn));
      raw.push_back(Vector3::Distance(r, lastRaw));
    }
    lastDrawn = p;
    lastRaw = r;
  }
  float mean = 0;
  for (float s : drawn) mean += s / static_cast<float>(drawn.size());
  ASSERT_GT(mean, 0.01f) << "the camera follows the walker";
  for (float s : drawn) EXPECT_NEAR(s, mean, mean * 0.05f) << "mean step " << mean;
  EXPECT_LT(*std::min_element(raw.begin(), raw.end()), mean * 0.2f) << "raw poses hitch on step-less frames";
}

}  // namespace
}  // namespace vesk::test
