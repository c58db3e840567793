// The player character's start-up, its drivers' fixed order, the death freeze,
// the locomotion lock and the entry points its clips and scheduler call.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "support/game_fixture.h"
#include "support/scripted_controller.h"

namespace vesk::test {

// Compared as a whole list, so a missing, extra or swapped routine fails. Movement and StepCorrect
// are absent because they run per physics step, not per frame.
const std::vector<std::string> kFrameOrder{
    "Inputs",       "Rotate",        "FootstepsTimer",  "WeaponControl",
    "DriveControl", "PickUpWeapons", "WeaponIKControl", "FootPlacementIKController"};

// Builds the player with ScriptedController in place of the usual controller type; its journal
// records the routines as they run, and its hooks let a test act from inside one.
class ControllerTest : public GameFixture {
 protected:
  void SetUp() override { Build({.controllerType = &ScriptedController::StaticType()}); }
  // The cast is unchecked and holds because SetUp builds this type. A test that rebuilds with
  // another controller type must not call it.
  ScriptedController& character() { return *static_cast<ScriptedController*>(player); }
  /// Steps one frame and gives the per-frame routines it ran.
  std::vector<std::string> Frame() {
    // Clearing first limits the journal to this frame. It is left filled afterwards, so callers
    // can still count the physics routines of the same frame.
    character().journal.clear();
    Step();
    return character().FrameRoutines();
  }
};

// ---- start-up ----

TEST_F(ControllerTest, StartUpFindsCompanionsAndMakesHiddenHelpers) {
  // Moved away from the origin before start-up, so helpers left at the world origin would fail the
  // position check below.
  playerObject->transform()->SetPosition({2, 0, 3});
  Step();
  ThirdPersonController& c = character();
  EXPECT_EQ(c.Game.get(), hud);
  EXPECT_EQ(c.anim.get(), animator);
  EXPECT_EQ(c.rb.get(), body);
  EXPECT_NE(c.AudioS.get(), nullptr);
  EXPECT_EQ(c.MyCamera.get(), camera);
  EXPECT_EQ(c.WeaponID, -1);
  // "Default" 0, "Terrain" 8, "Walls" 9, "Vehicle Mesh Collider" 12, "Weapon" 14.
  EXPECT_EQ(c.WeaponLayer.value, (1 << 0) | (1 << 8) | (1 << 9) | (1 << 12) | (1 << 14));
  ASSERT_NE(c.HumanoidSpine.get(), nullptr);
  EXPECT_EQ(c.HumanoidSpine->name(), "UpperChest");

  const Transform* helpers[] = {c.DirectionTransform, c.IKPositionLeftHand, c.IKPositionRightHand};
  const char* names[] = {"Direction Transform", "Left Hand IK Target", "Right Hand IK Target"};
  std::vector<std::string> childNames;
  for (const Transform* child : playerObject->transform()->children()) childNames.push_back(child->name());
  // The index below subtracts 3 from an unsigned size, which would wrap around with fewer
  // children.
  ASSERT_GE(childNames.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_NE(helpers[i], nullptr);
    EXPECT_EQ(helpers[i]->name(), names[i]);
    EXPECT_EQ(helpers[i]->parent(), playerObject->transform());
    EXPECT_EQ(helpers[i]->hideFlags, HideAndDontSave);
    // A squared distance of 1e-6 means within one millimetre.
    EXPECT_LT((helpers[i]->position() - Vector3(2, 0, 3)).sqrMagnitude(), 1e-6f);
    // Created in this order, after the skeleton.
    EXPECT_EQ(childNames[childNames.size() - 3 + i], names[i]);
  }
}

// The first skeleton has no UpperChest, so the search must settle for Chest. The second build uses
// the default skeleton, where an anchor set beforehand must survive.
TEST_F(GameFixture, SpineAnchorFallsBackToTheChestAndKeepsAnAuthoredOne) {
  Build({.skeleton = {"Hips", "Spine", "Chest", "Neck", "Head"}});
  Step();
  ASSERT_NE(player->HumanoidSpine.get(), nullptr);
  EXPECT_EQ(player->HumanoidSpine->name(), "Chest");

  world.NewScene("Again");
  Build();
  Transform* authored = scene().CreateGameObject("Anchor", playerObject->transform())->transform();
  // Must be set before the first Step, because start-up runs in that step and picks the spine.
  player->HumanoidSpine = authored;
  Step();
  EXPECT_EQ(player->HumanoidSpine.get(), authored);
}

// ---- drivers ----

TEST_F(ControllerTest, FrameRunsTheRoutinesInTheFixedOrderAndStepsRunMovementThenStepCorrect) {
  Step();
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_EQ(Frame(), kFrameOrder) << "frame " << frame;
    const auto& j = character().journal;
    // Physics steps do not line up with frames, so a frame may hold none; the expected count comes
    // from the world, not from a constant.
    const int steps = world.lastFrame().fixedSteps;
    EXPECT_EQ(character().Count("Movement"), steps);
    EXPECT_EQ(character().Count("StepCorrect"), steps);
    for (size_t i = 0; i < j.size(); ++i)
      if (j[i] == "Movement") {
        // The bound is tested first, so a Movement at the end of the journal fails the check
        // instead of reading past it.
        EXPECT_TRUE(i + 1 < j.size() && j[i + 1] == "StepCorrect");
      }
  }
}

TEST_F(ControllerTest, DeadCharacterRunsNoRoutineAtAll) {
  Step();
  character().IsDead = true;
  for (int frame = 0; frame < 5; ++frame) {
    // The raw journal is used here, not Frame(), so Movement and StepCorrect must be absent as
    // well.
    character().journal.clear();
    Step();
    EXPECT_TRUE(character().journal.empty()) << "frame " << frame;
  }
}

// The pose, velocity, gravity and trigger are disturbed once before the loop, while health, flags
// and the armed layer are disturbed again before each step. A freeze applied just once at death
// would therefore fail from the second frame.
TEST_F(GameFixture, DeathFreezeHoldsEveryFrameAndTheBodyFallsStraightDown) {
  Build();
  playerObject->transform()->SetPosition({0, 20, 0});
  // Start-up has to finish while the character is alive; the death is set after it.
  Step();
  player->IsDead = true;
  // A tilted, sliding, weightless trigger body: the freeze must undo all of it.
  const Quaternion tilted = Quaternion::Euler(20, 35, -15);
  playerObject->transform()->SetRotation(tilted);
  // Dropping x and z keeps the turn about the vertical axis: 2·atan2(y, w).
  const float yaw = 2 * std::atan2(tilted.y, tilted.w) * 57.29578f;
  body->SetVelocity({3, 0, -2});
  body->SetUseGravity(false);
  collider->SetIsTrigger(true);
  float lastY = 20;
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Something keeps trying to bring the character back.
    player->Health = 50;
    player->IsArmed = player->IsRunning = player->IsGrounded = player->InverseKinematics = true;
    animator->SetLayerWeight(ThirdPersonAnimation::ArmedLayer, 1);
    Step();
    EXPECT_EQ(player->Health, 0.0f);
    for (bool flag : {player->CanMove, player->IsArmed, player->IsRolling, player->IsDriving,
                      player->WallInFront, player->InverseKinematics, player->IsRunning, player->IsCrouched,
                      player->IsJumping, player->IsGrounded})
      EXPECT_FALSE(flag);
    EXPECT_TRUE(player->IsDead);
    EXPECT_EQ(animator->GetLayerWeight(ThirdPersonAnimation::ArmedLayer), 0.0f);
    EXPECT_FALSE(collider->isTrigger());
    EXPECT_TRUE(body->useGravity());
    const Vector3 up = playerObject->transform()->up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    // Compared with the twist computed above, not with the 35 passed to Euler, because the other
    // two tilts also affect it.
    EXPECT_NEAR(playerObject->transform()->eulerAngles().y, yaw, 0.05f);
    const Vector3 v = body->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    const Vector3 p = playerObject->transform()->position();
    // Compared with the previous frame's height, so the body may never rise by more than the small
    // tolerance.
    EXPECT_LE(p.y, lastY + 1e-4f);
    lastY = p.y;
  }
  // One second of free fall from rest: about g/2 metres.
  EXPECT_LT(lastY, 20 - 3.5f);
  // The two bounds put the end between 14 and 16.5 m. Free fall of about 4.9 m gives roughly 15.1,
  // so both a body that is held up and one that is driven downward fail.
  EXPECT_GT(lastY, 20 - 6.0f);
}

// ---- locomotion lock ----

TEST_F(ControllerTest, TimedLockStopsTheFrameRoutinesButNotTheSteps) {
  Step();
  // Nonzero inputs make the zeros below meaningful; they are read before any frame runs, so the
  // call itself must clear them.
  character().HorizontalX = 0.5f;
  character().VerticalY = -1;
  character().VelocityMultiplier = 1.2f;
  character().DisableLocomotionForTime(2);
  EXPECT_EQ(character().HorizontalX, 0.0f);
  EXPECT_EQ(character().VerticalY, 0.0f);
  EXPECT_EQ(character().VelocityMultiplier, 0.0f);

  int lockedFrames = 0, steps = 0;
  // The cap ends the loop if the release never comes, and the count check below then fails.
  while (character().DisableAllMove && lockedFrames < 1000) {
    // Armed and aiming with full arm IK: the lock must still zero both every frame.
    character().IsArmed = true;
    character().WeightIK = 1;
    animator->SetLayerWeight(ThirdPersonAnimation::ArmedLayer, 1);
    EXPECT_TRUE(Frame().empty());
    // Read after Frame(), whose journal still holds this frame's physics routines.
    steps += character().Count("Movement");
    EXPECT_EQ(character().WeightIK, 0.0f);
    EXPECT_EQ(animator->GetLayerWeight(ThirdPersonAnimation::ArmedLayer), 0.0f);
    ++lockedFrames;
  }
  // 2 s at 60 frames per second; the release runs after Update, so the 120th frame is still locked.
  EXPECT_EQ(lockedFrames, 120);
  // 2 s at 50 physics steps per second is 100; one less allows for where the lock falls between
  // two steps.
  EXPECT_GE(steps, 99);
  EXPECT_EQ(Frame(), kFrameOrder);
}

TEST_F(ControllerTest, MoveEntryPointReleasesTheLockEarly) {
  Step();
  character().DisableLocomotionForTime(2);
  Simulate(0.5f);
  // About 1.5 s of the lock remain, so what follows can only come from the call by name.
  EXPECT_TRUE(Frame().empty());
  World::CallByName(character(), "move");
  EXPECT_FALSE(character().DisableAllMove);
  EXPECT_TRUE(character().CanMove);
  EXPECT_EQ(Frame(), kFrameOrder);
}

// The timed release falls due at 1 s, but an untimed lock is taken at 0.5 s. At 1.5 s the
// character must still be locked, so the newer lock has to cancel or outlast the pending release.
TEST_F(ControllerTest, EarlierTimedReleaseDoesNotLiftALaterLock) {
  Step();
  character().DisableLocomotionForTime(1);
  Simulate(0.5f);
  character().DisableLocomotion();  // e.g. the ragdoll takes over
  Simulate(1.0f);
  EXPECT_TRUE(character().DisableAllMove);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(ControllerTest, LockTakenByARoutineHoldsFromThatFrame) {
  Step();
  // DriveControl is fifth of the eight routines, so the lock arrives with three still to run.
  character().hooks["DriveControl"] = [&] { character().DisableLocomotion(); };
  character().WeightIK = 1;
  animator->SetLayerWeight(ThirdPersonAnimation::ArmedLayer, 1);
  EXPECT_EQ(Frame(), kFrameOrder);  // the frame's order is not cut short
  // Both weights must be zero within the same frame, although the lock was taken midway; clearing
  // them only at the start of the next frame would be too late.
  EXPECT_EQ(character().WeightIK, 0.0f);
  EXPECT_EQ(animator->GetLayerWeight(ThirdPersonAnimation::ArmedLayer), 0.0f);
  EXPECT_TRUE(Frame().empty());
}

// ---- entry points ----

TEST_F(GameFixture, EveryEntryPointIsCallableByItsExactName) {
  // Clips and timers reach these methods by string, so renaming one would still compile and fail
  // only when called.
  const TypeInfo& type = ThirdPersonController::StaticType();
  for (const char* name :
       {"nomove", "move", "roll", "rollout", "ik", "noik", "reload", "bulletcasing", "uppunch", "Rpunch",
        "Lpunch", "_disablejump", "_disableroll", "EnableMove", "_NextWeapon", "_PreviousWeapon",
        "WeaponRecoil", "DisableLocomotion", "DisableLocomotionForTime"})
    EXPECT_NE(type.FindMethod(name), nullptr) << name;
}

// Calls each entry point with all watched flags false, then all true, and compares every flag. No
// frame is stepped in between, so the change comes from the call alone.
TEST_F(GameFixture, EntryPointsWriteExactlyTheirFlags) {
  Build();
  Step();
  struct Row {
    const char* name;
    // Pairs of a flag, as a pointer to member, and the value it must end with; flags not listed
    // must keep their start value.
    std::vector<std::pair<bool ThirdPersonController::*, bool>> writes;
  };
  using C = ThirdPersonController;
  const Row rows[] = {
      {"nomove", {{&C::CanMove, false}}},
      {"move", {{&C::DisableAllMove, false}, {&C::CanMove, true}}},
      {"roll", {{&C::IsRolling, true}, {&C::InverseKinematics, false}}},
      {"rollout", {{&C::IsRolling, false}, {&C::CanMove, true}, {&C::InverseKinematics, true}}},
      {"ik", {{&C::InverseKinematics, true}}},
      {"noik", {{&C::InverseKinematics, false}}},
      {"_disablejump", {{&C::IsJumping, false}}},
      {"_disableroll", {{&C::IsRolling, false}}},
      {"EnableMove", {{&C::DisableAllMove, false}}},
  };
  // IsDead and IsArmed appear in no row, so they catch an entry point that writes more than it
  // should.
  const std::vector<bool C::*> all{&C::CanMove,   &C::IsRolling,      &C::InverseKinematics,
                                   &C::IsJumping, &C::DisableAllMove, &C::IsDead,
                                   &C::IsArmed};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // One start value would hide half of the writes: "ik" sets InverseKinematics to true, which
    // shows only when it starts false, and "noik" the reverse.
    for (bool start : {false, true}) {
      for (auto f : all) player->*f = start;
      ASSERT_TRUE(World::CallByName(*player, row.name));
      for (auto f : all) {
        bool expected = start;
        for (auto [w, v] : row.writes)
          if (w == f) expected = v;
        EXPECT_EQ(player->*f, expected);
      }
    }
  }
  // The last pass leaves every watched flag true, so the character would otherwise stay dead after
  // the test.
  player->IsDead = false;
}

TEST_F(GameFixture, JumpAndRollTimersReachTheirEntryPointsByName) {
  Build();
  Step();
  player->IsJumping = true;
  player->IsRolling = true;
  player->Invoke("_disablejump", 0.5f);
  player->Invoke("_disableroll", 1.0f);
  // Started before the timers fire, so an error logged while a name is called is counted.
  LogCapture log;
  // 0.6 s passes the jump timer at 0.5 but not the roll timer at 1.0; the next 0.5 s brings the
  // total to 1.1 and passes that too.
  Simulate(0.6f);
  EXPECT_FALSE(player->IsJumping);
  EXPECT_TRUE(player->IsRolling);
  Simulate(0.5f);
  EXPECT_FALSE(player->IsRolling);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace vesk::test
