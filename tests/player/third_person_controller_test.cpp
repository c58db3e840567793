// The player character's start-up, what its drivers' fixed order gives a
// player, the death freeze, the locomotion lock and the entry points its clips
// and scheduler call.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "support/game_fixture.h"
#include "support/player_fixture.h"

namespace vesk::test {

class ControllerTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    Simulate(0.5f);  // started and standing on the ground
    ASSERT_TRUE(player->IsGrounded);
  }
  /// One frame with the stick pushed right: whether the character read it.
  bool ReadsTheStick() {
    script.SetAxis("Horizontal", 1);
    Step();
    script.SetAxis("Horizontal", 0);
    return player->HorizontalX > 0.5f;
  }
};

// ---- start-up ----

TEST_F(GameFixture, StartUpFindsCompanionsAndMakesHiddenHelpers) {
  Build();
  playerObject->transform()->SetPosition({2, 0, 3});
  Step();
  ThirdPersonController& c = *player;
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
  ASSERT_GE(childNames.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_NE(helpers[i], nullptr);
    EXPECT_EQ(helpers[i]->name(), names[i]);
    EXPECT_EQ(helpers[i]->parent(), playerObject->transform());
    EXPECT_EQ(helpers[i]->hideFlags, HideAndDontSave);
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

// The frame reads the input before it turns the character, arms it or works its weapon: a stick
// pushed in a frame is the direction turned to in that frame, and a weapon switch pressed in a
// frame arms the character in that frame.
TEST_F(ControllerTest, AFramesInputIsTurnedToAndArmsTheCharacterInThatFrame) {
  script.SetAxis("Horizontal", 0.6f);
  script.SetAxis("Vertical", -0.8f);
  Step();
  EXPECT_GT(player->HorizontalX, 0.1f);
  EXPECT_LT(player->VerticalY, -0.1f);
  EXPECT_EQ(player->DesiredDirection, Vector3(player->HorizontalX, 0, player->VerticalY));
  script.SetAxis("Horizontal", 0);
  script.SetAxis("Vertical", 0);
  Step();

  GameObject* go = scene().CreateGameObject("Pistol", playerObject->transform());
  auto* pistol = go->AddComponent<Weapon>();
  pistol->Unlocked = true;
  player->Weapons = {pistol};
  Hold("Next");
  Step();
  Hold("Next", false);
  EXPECT_EQ(player->WeaponID, 0);
  EXPECT_TRUE(player->IsArmed) << "armed in the frame of the press";
}

// Crouching is handled before jumping: a jump pressed while the crouch is held stands the
// character up and jumps, in one frame.
TEST_F(ControllerTest, AJumpPressedWhileCrouchedStandsUpAndJumps) {
  Hold("Crouch");
  Simulate(0.3f);
  ASSERT_TRUE(player->IsCrouched);
  Hold("Jump");
  Step();
  EXPECT_TRUE(player->IsJumping);
  EXPECT_FALSE(player->IsCrouched);
  EXPECT_FALSE(player->IsGrounded);
  Simulate(0.1f);
  EXPECT_GT(body->velocity().y, 0.5f) << "on its way up";
  EXPECT_FALSE(player->IsCrouched) << "the held crouch waits for the ground";
}

// A dead character reads no input and its physics steps no longer walk it: struck down with the
// stick held it stays where it fell, and a stick reading written into it (as a script's set
// would) sets no movement going.
TEST_F(ControllerTest, ADeadCharacterStaysWhereItFellWithTheStickHeld) {
  player->Health = 0;
  Step(2);  // the death check, then the first frozen frame
  ASSERT_TRUE(player->IsDead);
  const Vector3 fell = playerObject->transform()->position();
  script.SetAxis("Vertical", 1);
  Simulate(0.5f);
  EXPECT_EQ(player->VerticalY, 0.0f) << "the stick is not read";
  player->VerticalY = 1;
  Simulate(0.5f);
  EXPECT_FALSE(player->IsMoving) << "a physics step moved the dead character";
  const Vector3 now = playerObject->transform()->position();
  EXPECT_NEAR(now.x, fell.x, 1e-4f);
  EXPECT_NEAR(now.z, fell.z, 1e-4f);
}

// Under the timed lock the stick is not read, the arms stay down even while armed, and yet the
// physics steps go on (each step on the ground lets the character move again); 2 s later the
// stick is read again.
TEST_F(ControllerTest, UnderTheTimedLockTheStickIsNotReadButThePhysicsStepsGoOn) {
  player->HorizontalX = 0.5f;
  player->VerticalY = -1;
  player->VelocityMultiplier = 1.2f;
  player->DisableLocomotionForTime(2);
  EXPECT_EQ(player->HorizontalX, 0.0f);
  EXPECT_EQ(player->VerticalY, 0.0f);
  EXPECT_EQ(player->VelocityMultiplier, 0.0f);

  int lockedFrames = 0;
  script.SetAxis("Horizontal", 1);
  while (player->DisableAllMove && lockedFrames < 1000) {
    // Armed and aiming with full arm IK: the lock must still zero both every frame.
    player->IsArmed = true;
    player->WeightIK = 1;
    animator->SetLayerWeight(ThirdPersonAnimation::ArmedLayer, 1);
    player->CanMove = false;
    Step();
    const int steps = world.lastFrame().fixedSteps;
    EXPECT_EQ(player->HorizontalX, 0.0f);
    EXPECT_EQ(player->WeightIK, 0.0f);
    EXPECT_EQ(animator->GetLayerWeight(ThirdPersonAnimation::ArmedLayer), 0.0f);
    if (steps > 0) {
      EXPECT_TRUE(player->CanMove) << "a physics step on the ground ran under the lock";
    }
    ++lockedFrames;
  }
  // 2 s at 60 frames per second; the release runs after the frame's routines, so the 120th frame
  // is still locked.
  EXPECT_EQ(lockedFrames, 120);
  script.SetAxis("Horizontal", 0);
  EXPECT_TRUE(ReadsTheStick());
}

TEST_F(ControllerTest, MoveEntryPointReleasesTheLockEarly) {
  player->DisableLocomotionForTime(2);
  Simulate(0.5f);
  EXPECT_FALSE(ReadsTheStick());
  World::CallByName(*player, "move");
  EXPECT_FALSE(player->DisableAllMove);
  EXPECT_TRUE(player->CanMove);
  EXPECT_TRUE(ReadsTheStick());
}

TEST_F(ControllerTest, EarlierTimedReleaseDoesNotLiftALaterLock) {
  player->DisableLocomotionForTime(1);
  Simulate(0.5f);
  player->DisableLocomotion();  // e.g. the ragdoll takes over
  Simulate(1.0f);
  EXPECT_TRUE(player->DisableAllMove);
  EXPECT_FALSE(ReadsTheStick());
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
