// The shipped player template in the shipped Playground, as a player meets
// it: in the air (a jump, a fall off the 1 m ledge) the character is never
// grounded, and a knock-down leaves the body with the velocity the body
// really has.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/scripted_input_device.h"
#include "platform/physics/rigidbody.h"
#include "player/advanced_ragdoll_controller.h"
#include "player/third_person_controller.h"
#include "support/shipped_assets.h"
#include "support/world_fixture.h"

namespace vesk::test {

class PlayerTemplate : public WorldFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.loaded) << project.error;
    ASSERT_TRUE(UseShippedBindings(world));
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Playground", &error)) << error;
    Step(30);
    playerObject = GameObject::Find("Player");
    ASSERT_NE(playerObject, nullptr);
    player = playerObject->GetComponent<ThirdPersonController>();
    body = playerObject->GetComponent<Rigidbody>();
    ASSERT_TRUE(player && body);
  }
  ScriptedInputDevice& script() { return *world.GetSubsystem<InputSystem>()->scripted(); }
  float Feet() const { return playerObject->transform()->position().y; }

  /// Steps `seconds`, failing any frame where the character is grounded with its feet more than
  /// `clearance` above `groundY`; returns the number of airborne frames seen.
  int FlyFor(float seconds, float groundY, float clearance = 0.12f) {
    int airborne = 0;
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      Step();
      const float above = Feet() - groundY;
      if (above > clearance) {
        ++airborne;
        EXPECT_FALSE(player->IsGrounded) << "grounded " << above << " m up, frame " << i;
      }
    }
    return airborne;
  }

  ShippedProject project;
  GameObject* playerObject = nullptr;
  ThirdPersonController* player = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(PlayerTemplate, AJumpIsInTheAirUntilItLands) {
  ASSERT_TRUE(player->IsGrounded);
  script().SetKey(KeyCode::Space, true);
  Step();
  script().SetKey(KeyCode::Space, false);
  EXPECT_GT(FlyFor(2.0f, 0.0f), 30);
  EXPECT_NEAR(Feet(), 0.0f, 0.02f);
  EXPECT_TRUE(player->IsGrounded);
}

TEST_F(PlayerTemplate, WalkingOffTheLedgeFallsUngroundedAndLands) {
  // On the 1 m ledge, facing its far edge (+x) with the camera's heading.
  body->SetPosition({47.0f, 1.0f, -8.0f});
  Step(30);
  ASSERT_TRUE(player->IsGrounded);
  ASSERT_NEAR(Feet(), 1.0f, 0.02f);
  script().SetKey(KeyCode::D, true);
  // Off the edge within a second; flat ground (y = 0) lies beyond it.
  int airborne = 0;
  for (int i = 0; i < 180 && Feet() > 0.9f; ++i) Step();
  ASSERT_LT(Feet(), 0.9f) << "never reached the edge";
  airborne = FlyFor(1.5f, 0.0f);
  script().SetKey(KeyCode::D, false);
  EXPECT_GT(airborne, 10);
  Step(30);
  EXPECT_NEAR(Feet(), 0.0f, 0.02f);
  EXPECT_TRUE(player->IsGrounded);
}

TEST_F(PlayerTemplate, AKnockDownLeavesTheBodyItsRealVelocity) {
  auto* ragdoll = playerObject->GetComponent<AdvancedRagdollController>();
  ASSERT_NE(ragdoll, nullptr);
  Rigidbody* hips = ragdoll->HipsRigidbody;
  ASSERT_NE(hips, nullptr);
  script().SetKey(KeyCode::G, true);
  Step();
  script().SetKey(KeyCode::G, false);
  ASSERT_EQ(ragdoll->State, RagdollState::Ragdolled);
  // The character follows the falling hips: its body moves as fast as they
  // do, never at the speed of the jump from the feet up to the hips.
  float fastestHips = 0;
  for (int i = 0; i < 180; ++i) {
    Step();
    fastestHips = std::max(fastestHips, hips->speed());
    ASSERT_LT(body->speed(), fastestHips + 0.5f) << "frame " << i;
  }
  EXPECT_GT(fastestHips, 0.5f) << "the body never fell";
}

}  // namespace vesk::test
