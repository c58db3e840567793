// The shipped player template as a ragdoll: key G throws the character's
// limbs loose, the body falls and comes to rest on the ground, gets up with
// the get-up animation and walks on, all without a complaint in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input_bindings.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "platform/io/project_file.h"
#include "platform/io/scene_file.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "player/advanced_ragdoll_controller.h"
#include "player/third_person_controller.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"

namespace vesk::test {

class TourAssets : public WorldFixture {};

TEST_F(TourAssets, ThePlayerTemplateIsKnockedDownByKeyGAndGetsUpAgain) {
  LogCapture log{true};
  std::string error;
  // The game's layers (Terrain, Ignore Raycast for the limbs); put back afterwards.
  ShippedProject project;
  ASSERT_TRUE(project.loaded) << project.error;
  ASSERT_TRUE(UseShippedBindings(world));
  InputSystem& input = *world.GetSubsystem<InputSystem>();
  SceneFile::RegisterPath("RagdollPlayerScene",
                          VESK_SOURCE_DIR "/tests/player/data/ragdoll_player_scene.json");
  ASSERT_TRUE(world.LoadSceneNow("RagdollPlayerScene", &error)) << error;
  auto simulate = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) world.Tick(dt);
  };
  // Steps until `done` holds; the game time it took, or a negative number when it never did.
  auto waitFor = [&](auto done, float seconds) {
    const float start = Time::time();
    while (Time::time() - start < seconds) {
      world.Tick(dt);
      if (done()) return Time::time() - start;
    }
    return -1.0f;
  };
  simulate(0.5f);

  GameObject* playerObject = GameObject::Find("Player");
  ASSERT_NE(playerObject, nullptr);
  auto* player = playerObject->GetComponent<ThirdPersonController>();
  auto* ragdoll = playerObject->GetComponent<AdvancedRagdollController>();
  ASSERT_TRUE(player && ragdoll);
  Transform* hips = ragdoll->Hips.get();
  ASSERT_NE(hips, nullptr);
  EXPECT_EQ(player->advancedRagdollController.get(), ragdoll);

  // Hips, chest, head, both upper and lower arms and legs; every limb but the
  // hips hangs from its parent limb's body, and none stands where the
  // character's probes look for ground.
  ASSERT_EQ(ragdoll->RagdollBones.size(), 11u);
  for (const Ref<Rigidbody>& limb : ragdoll->RagdollBones) {
    ASSERT_TRUE(limb);
    const std::string name = limb->gameObject()->name();
    EXPECT_TRUE(limb->isKinematic()) << name;
    EXPECT_EQ(player->WhatIsGround.value & (1 << limb->gameObject()->layer()), 0) << name;
    EXPECT_NE(limb->GetComponent<Collider>(), nullptr) << name;
    auto* joint = limb->GetComponent<CharacterJoint>();
    if (limb->transform() == hips) {
      EXPECT_EQ(joint, nullptr);
      continue;
    }
    ASSERT_NE(joint, nullptr) << name;
    ASSERT_NE(joint->connectedBody(), nullptr) << name;
    EXPECT_TRUE(limb->transform()->IsChildOf(joint->connectedBody()->transform())) << name;
  }
  EXPECT_TRUE(player->IsGrounded);
  const float standingHipsHeight = hips->position().y;

  input.scripted()->SetKey(KeyCode::G, true);
  world.Tick(dt);
  input.scripted()->SetKey(KeyCode::G, false);
  EXPECT_EQ(ragdoll->State, RagdollState::Ragdolled);
  world.Tick(dt);
  EXPECT_TRUE(ragdoll->RagdollEnabled);
  EXPECT_TRUE(player->DisableAllMove);
  EXPECT_EQ(hips->parent(), nullptr);
  for (const Ref<Rigidbody>& limb : ragdoll->RagdollBones) EXPECT_FALSE(limb->isKinematic());

  // The body folds down onto the ground and lies there, above it.
  simulate(2.0f);
  EXPECT_EQ(ragdoll->State, RagdollState::Ragdolled);
  EXPECT_LT(hips->position().y, 0.4f);
  EXPECT_GT(hips->position().y, 0.0f);
  for (const Ref<Rigidbody>& limb : ragdoll->RagdollBones)
    EXPECT_GT(limb->transform()->position().y, -0.05f) << limb->gameObject()->name();

  // Up again within the rest wait (3 s) plus the get-up and its blend.
  EXPECT_GT(waitFor([&] { return ragdoll->State == RagdollState::BlendToAnim; }, 6.0f), 0.0f);
  EXPECT_EQ(hips->parent(), playerObject->transform());
  EXPECT_FALSE(ragdoll->RagdollEnabled);
  EXPECT_GT(waitFor([&] { return ragdoll->State == RagdollState::Animated; }, 2.0f), 0.0f);
  EXPECT_GT(waitFor([&] { return !player->DisableAllMove; }, 3.0f), 0.0f);
  simulate(1.0f);
  for (const Ref<Rigidbody>& limb : ragdoll->RagdollBones) EXPECT_TRUE(limb->isKinematic());
  EXPECT_NEAR(hips->position().y - playerObject->transform()->position().y, standingHipsHeight, 0.1f);

  // Back in control: walking forward moves the character over the grass.
  const Vector3 before = playerObject->transform()->position();
  input.scripted()->SetKey(KeyCode::W, true);
  simulate(1.5f);
  input.scripted()->SetKey(KeyCode::W, false);
  const Vector3 walked = playerObject->transform()->position() - before;
  EXPECT_GT(Vector3(walked.x, 0, walked.z).magnitude(), 0.5f);
  EXPECT_NEAR(playerObject->transform()->position().y, 0.0f, 0.05f);
  EXPECT_TRUE(player->IsGrounded);

  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  for (const LogEntry& e : log.entries())
    if (e.level != LogLevel::Info) ADD_FAILURE() << e.text;
}

}  // namespace vesk::test
