// The character's input step as a player meets it: death, jumping and its
// two locks, crouching from keys, touch buttons and a pad axis, rolling and
// its lock, running, and the attack timer.
#include <functional>

#include "camera/cam_pivot_controller.h"
#include "platform/core/log.h"
#include "player/advanced_ragdoll_controller.h"
#include "player_fixture.h"

namespace vesk::test {

using InputTest = PlayerFixture;

// ---- death ----

TEST_F(InputTest, ZeroHealthFiresDieOnceAndLatchesDeath) {
  WatchTrigger("die");
  Step();
  player->Health = 0;
  Step();
  EXPECT_TRUE(player->IsDead);
  EXPECT_TRUE(Fired());
  // Health stays at 0 through all 120 frames, so a death check that looked at health alone would
  // come round again each frame; IsDead has to latch. The failure message shows how Fired() reads
  // here: false means that "die" was fired a second time.
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    ASSERT_TRUE(Fired()) << "\"die\" fired again " << frame << " frames after the death";
    ASSERT_TRUE(player->IsDead);
  }
}

TEST_F(InputTest, DeathAsksTheCameraRigForSlowMotionOnlyWhenSoConfigured) {
  LogCapture quiet{true};  // the bare rig has no camera to place
  // Death latches, so each setting needs a newly built scene and player. The rig is added before
  // the first Step because the player looks for it at start-up.
  for (bool slowmotion : {false, true}) {
    SCOPED_TRACE(slowmotion ? "SlowmotionWhenDie" : "no slow motion");
    world.NewScene("Again");
    BuildPlayerScene();
    auto* rig = scene().CreateGameObject("Camera Pivot")->AddComponent<CamPivotController>();
    rig->SlowDownFactor = 1;  // marks "never asked"
    Step();
    ASSERT_EQ(player->MyPivotCamera.get(), rig) << "found at start-up";
    player->SlowmotionWhenDie = slowmotion;
    // A value below zero has to count as dead too, not just exactly 0.
    player->Health = -5;
    Step();
    EXPECT_TRUE(player->IsDead);
    EXPECT_FLOAT_EQ(rig->SlowDownFactor, slowmotion ? 0.1f : 1.0f);
    // The test does not set this field itself, so 1 in the pass without slow motion is the rig's
    // own value left alone.
    EXPECT_FLOAT_EQ(rig->SlowDownLenght, slowmotion ? 4.0f : 1.0f);
    // Time scale and fixed step are global rather than held by the scene, so they go back to 1 and
    // 0.02 before the next pass takes its steps.
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.02f);
  }
}

TEST_F(InputTest, DeathKnocksTheBodyDownForGoodWhenSoConfiguredAndARagdollIsThere) {
  for (bool ragdollPresent : {false, true}) {
    SCOPED_TRACE(ragdollPresent ? "with a ragdoll" : "without a ragdoll");
    world.NewScene("Again");
    BuildPlayerScene();
    AdvancedRagdollController* ragdoll =
        ragdollPresent ? playerObject->AddComponent<AdvancedRagdollController>() : nullptr;
    player->RagdollWhenDie = true;
    Step();
    player->Health = 0;
    Step();
    EXPECT_TRUE(player->IsDead);
    if (ragdoll) {
      EXPECT_EQ(ragdoll->State, RagdollState::Ragdolled);
      EXPECT_EQ(ragdoll->TimeToGetUp, 900.0f);
    }
    Run(0.5f);
  }
}

// ---- jumping ----

TEST_F(InputTest, JumpImpulseAndTheHalfSecondAndTwoSecondLocks) {
  Run(0.5f);  // settle on the ground
  ASSERT_TRUE(player->IsGrounded);
  // Taken before the tap, so the waits below all count from the press and do not add up their own
  // frame errors.
  const float startTime = Time::time();
  Tap("Jump");
  // The impulse is up × 200 × JumpForce on a body at rest.
  EXPECT_NEAR(Velocity().y, 200.0f * player->JumpForce / body->mass(), 0.05f);
  // Two flags differ only in the case of their first letter: IsJumping is the half-second lock,
  // isJumping the two-second one that refuses another jump.
  EXPECT_TRUE(player->IsJumping);
  EXPECT_TRUE(player->isJumping);
  EXPECT_FALSE(player->IsGrounded);

  while (Time::time() - startTime < 0.45f) Run(dt);
  // 0.45 and 0.55 bracket the half second, leaving 0.05 s on each side for whole frames.
  EXPECT_TRUE(player->IsJumping);
  while (Time::time() - startTime < 0.55f) Run(dt);
  EXPECT_FALSE(player->IsJumping);

  // Landed well before the lock ends: a press then does nothing.
  while (Time::time() - startTime < 1.6f) Run(dt);
  // Being on the ground rules out the airborne refusal, so isJumping is what has to stop the next
  // press.
  ASSERT_TRUE(player->IsGrounded);
  ASSERT_LT(Position().y, 0.05f);
  Tap("Jump");
  EXPECT_FALSE(player->IsJumping);
  // A jump that went through would show more than 4 here, as the later one does.
  EXPECT_LT(Velocity().y, 0.5f);
  EXPECT_TRUE(player->isJumping);

  while (Time::time() - startTime < 2.05f) Run(dt);
  EXPECT_FALSE(player->isJumping);
  Tap("Jump");
  EXPECT_TRUE(player->IsJumping);
  EXPECT_GT(Velocity().y, 4.0f);
  Run(3.0f);
}

TEST_F(InputTest, NoJumpWhileAirborneOrRolling) {
  Place({0, 5, 0});
  Step();
  ASSERT_FALSE(player->IsGrounded);
  Tap("Jump");
  EXPECT_FALSE(player->isJumping);

  Place({0, 0, 0});
  Run(0.5f);
  ASSERT_TRUE(player->IsGrounded);
  player->roll();
  Tap("Jump");
  EXPECT_FALSE(player->isJumping);
}

// ---- crouching ----

struct CrouchDevice {
  const char* name;
  std::function<void()> press, release;
};

TEST_F(InputTest, EachCrouchPressFromAKeyOrTouchButtonToggles) {
  const CrouchDevice devices[] = {
      {"key", [this] { Hold("Crouch"); }, [this] { Hold("Crouch", false); }},
      {"touch button", [this] { Press("CrouchButton"); }, [this] { Release("CrouchButton"); }},
  };
  for (const CrouchDevice& d : devices) {
    SCOPED_TRACE(d.name);
    // The touch controls show in phone mode.
    world.NewScene("Again");
    // Phone mode is on for every device but the first, told apart by address. This works only
    // because the loop takes `d` by reference: a copy would have an address of its own, and the
    // key pass would then run in phone mode as well.
    BuildPlayerScene({.mobile = &d != &devices[0]});
    Run(0.3f);
    ASSERT_FALSE(player->IsCrouched);
    d.press();
    // Held for 0.3 s rather than a single frame: one press must toggle once, however many frames
    // it lasts.
    Run(0.3f);
    EXPECT_TRUE(player->IsCrouched);
    EXPECT_TRUE(animator->GetBool("crouched"));
    d.release();
    Run(0.3f);
    EXPECT_TRUE(player->IsCrouched) << "release keeps crouching";
    d.press();
    Run(0.1f);
    d.release();
    Run(0.1f);
    EXPECT_FALSE(player->IsCrouched);
    EXPECT_FALSE(animator->GetBool("crouched"));
  }
}

TEST_F(InputTest, APadCrouchAxisHoldsDownAndStandsUp) {
  Run(0.3f);
  script.SetAxis("Crouch", -1);
  Run(0.5f);
  EXPECT_TRUE(player->IsCrouched);
  script.SetAxis("Crouch", 1);
  Step();
  EXPECT_FALSE(player->IsCrouched);
}

TEST_F(InputTest, TheShippedBindingsToggleCrouchWithCAndHoldItWithXAndThePad) {
  InputBindings shipped;
  std::vector<std::string> errors;
  ASSERT_TRUE(InputBindings::Load(std::string(VESK_SOURCE_DIR) + "/assets/input.json", shipped, errors));
  input.SetBindings(shipped);
  Run(0.3f);
  // The same key sequence runs twice: the first press has to crouch, the second to stand, and
  // neither release may change the state.
  for (bool expected : {true, false}) {
    script.SetKey(KeyCode::C, true);
    Run(0.3f);
    EXPECT_EQ(player->IsCrouched, expected) << "C held";
    script.SetKey(KeyCode::C, false);
    Run(0.3f);
    EXPECT_EQ(player->IsCrouched, expected) << "C released";
  }
  // X and the pad's d-pad down crouch while held and stand up on release.
  for (auto [hold, name] :
       {std::pair{std::function<void(bool)>([&](bool on) { script.SetKey(KeyCode::X, on); }), "X"},
        std::pair{std::function<void(bool)>([&](bool on) { script.SetGamepadButton(12, on); }),
                  "d-pad down"}}) {
    hold(true);
    Run(1.0f);
    EXPECT_TRUE(player->IsCrouched) << name << " held";
    EXPECT_TRUE(animator->GetBool("crouched")) << name << " held";
    hold(false);
    Step();
    EXPECT_FALSE(player->IsCrouched) << name << " released";
    // Half a second more shows that standing up lasts and that the release is not taken for a new
    // toggle.
    Run(0.5f);
    EXPECT_FALSE(player->IsCrouched) << name << " released";
  }
  script.SetGamepadButton(12, true);
  Run(0.3f);
  ASSERT_TRUE(player->IsCrouched);
  script.SetGamepadButton(11, true);  // d-pad up stands, even with d-pad down still held
  Step();
  EXPECT_FALSE(player->IsCrouched);
}

TEST_F(InputTest, RunningClearsCrouchingAndBlocksStartingIt) {
  Run(0.3f);
  Tap("Crouch");
  ASSERT_TRUE(player->IsCrouched);
  Hold("Run");
  Step();
  EXPECT_TRUE(player->IsRunning);
  EXPECT_TRUE(animator->GetBool("running"));
  EXPECT_FALSE(player->IsCrouched);
  Tap("Crouch");
  EXPECT_FALSE(player->IsCrouched);
  Hold("Run", false);
  Step();
  EXPECT_FALSE(player->IsRunning);
  EXPECT_FALSE(animator->GetBool("running"));
}

// ---- rolling ----

TEST_F(InputTest, RollRequestFiresTheTriggerAndTheRollEndsOneSecondLater) {
  WatchTrigger("roll");
  Run(0.5f);
  const float requested = Time::time();
  Tap("Roll");
  EXPECT_TRUE(Fired());
  // The end of the roll is already scheduled by the request, before the clip's roll() call, which
  // is why the one-second bracket below is measured from `requested`.
  EXPECT_TRUE(player->IsInvoking("_disableroll"));
  EXPECT_FALSE(player->IsRolling) << "the clip starts the roll";

  player->roll();  // the clip, where the roll begins
  EXPECT_TRUE(player->IsRolling);
  EXPECT_FALSE(player->InverseKinematics);
  Run(0.1f);
  EXPECT_FALSE(player->CanMove);
  Tap("Roll");
  EXPECT_TRUE(Fired()) << "no second roll while rolling";

  while (Time::time() - requested < 0.95f) Run(dt);
  EXPECT_TRUE(player->IsRolling);
  while (Time::time() - requested < 1.05f) Run(dt);
  EXPECT_FALSE(player->IsRolling);
  Run(0.1f);
  EXPECT_TRUE(player->CanMove);
}

TEST_F(InputTest, RolloutEndsTheRollEarly) {
  Run(0.5f);
  Tap("Roll");
  player->roll();
  Run(0.3f);
  // Called about 0.3 s into the roll, long before the timer would end it. No step follows, so all
  // three values must be restored inside the call.
  player->rollout();
  EXPECT_FALSE(player->IsRolling);
  EXPECT_TRUE(player->CanMove);
  EXPECT_TRUE(player->InverseKinematics);
}

TEST_F(InputTest, TheRollButtonStillFiresWhileDriving) {
  WatchTrigger("roll");
  Run(0.5f);
  player->IsDriving = true;
  Tap("Roll");
  EXPECT_TRUE(Fired());
  EXPECT_TRUE(player->IsInvoking("_disableroll"));
}

// ---- attacks ----

TEST_F(InputTest, AnAttackEndsAfterSevenTenthsOfASecond) {
  Run(0.2f);
  player->IsAttacking = true;  // as a punch starts
  // The timer starts from zero so that 0.65 s falls just short of the 0.7 s limit and the further
  // 0.1 s, 0.75 s in all, passes it.
  player->currenttimetodisable_isattacking = 0;
  Run(0.65f);
  EXPECT_TRUE(player->IsAttacking);
  Run(0.1f);
  EXPECT_FALSE(player->IsAttacking);
  EXPECT_EQ(player->currenttimetodisable_isattacking, 0.0f);
}

}  // namespace vesk::test
