// The character's lean and turns, the armed blend, and what it refuses, as
// a player meets them: the lean follows the turn still to make and its side,
// a roll turns toward the stick faster than walking does, the armed blend
// eases twice as fast on phones, crouch and jump are refused in the air and
// while driving, crouching cannot flash on while running, and a character
// that loses its health while locked dies when the lock lifts.
#include <cmath>
#include <ostream>
#include <string>

#include "combat/weapon.h"
#include "game/player_fixture.h"
#include "platform/math/mathf.h"

namespace vesk::test {

using Turning = PlayerFixture;

namespace {

float Turn(float fromYaw, float toYaw) {
  return Mathf::DeltaAngle(fromYaw, toYaw);
}

}  // namespace

// ---- the lean ----

struct LeanCase {
  const char* name;
  float stick;  // horizontal stick; the camera looks along +z
};
void PrintTo(const LeanCase& c, std::ostream* os) {
  *os << c.name;
}

class Lean : public PlayerFixture, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(Lean, LeansTowardTheTurnStillToMakeAndStraightensAsItEnds) {
  const float target = GetParam().stick > 0 ? 90.0f : 270.0f;
  Run(0.3f);
  Stick(GetParam().stick, 0);
  while (!player->IsMoving) Step();
  float lean = player->BodyRotation;
  bool straightened = false;
  for (int frame = 0; frame < 150; ++frame) {
    // The turn still to make, measured before the frame turns the body.
    const float a = Turn(Yaw(), target);
    Step();
    float expected = Mathf::LerpAngle(lean, a / 180.0f, dt * 2.5f);
    if (Mathf::Abs(a) < 10) {
      expected = Mathf::LerpAngle(expected, 0.0f, dt * 2.0f);
      straightened = true;
    }
    ASSERT_NEAR(player->BodyRotation, expected, 2e-3f) << "frame " << frame << ", turn " << a;
    ASSERT_FLOAT_EQ(animator->GetFloat("bodyrotation"), player->BodyRotation);
    if (frame == 5) {
      EXPECT_GT(player->BodyRotation * GetParam().stick, 0.02f) << "leans into the turn's side";
    }
    lean = player->BodyRotation;
  }
  EXPECT_TRUE(straightened);
  EXPECT_LT(Mathf::Abs(player->BodyRotation), 0.05f);

  // In the air the lean eases out at eight per second.
  Place({0, 20, 0});
  Step();
  ASSERT_FALSE(player->IsGrounded);
  player->BodyRotation = 0.4f;
  Step();
  EXPECT_NEAR(player->BodyRotation, 0.4f * (1 - dt * 8), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sides, Lean, ::testing::Values(LeanCase{"Right", 1}, LeanCase{"Left", -1}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- rolling toward the stick ----

TEST_F(Turning, ARollTurnsTowardTheStickOnTopOfTheWalkingTurn) {
  CameraHeading(30);
  Run(0.3f);
  player->roll();  // as the roll clip does where the roll begins
  Stick(1, 0);     // right of a camera heading 30: toward 120
  while (!player->IsMoving) Step();
  for (int frame = 0; frame < 20; ++frame) {
    const float before = Turn(Yaw(), 120);
    Step();
    // The walking turn (RotationSpeed × dt), then the roll's own slerp toward the stick (8 × dt).
    const float expected = before * (1 - player->RotationSpeed * dt) * (1 - 8 * dt);
    ASSERT_NEAR(Turn(Yaw(), 120), expected, 0.05f) << "frame " << frame;
    EXPECT_FALSE(player->CanMove);
    EXPECT_FALSE(player->InverseKinematics);
  }
}

// ---- the armed blend ----

class ArmedBlend : public PlayerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ArmedBlend, VerticalAndHorizontalEaseTwiceAsFastOnPhones) {
  const bool phone = GetParam();
  world.NewScene("Armed");
  BuildPlayerScene({.mobile = phone});
  Step();  // start-up puts away the weapons listed then; this one is taken in hand after it
  GameObject* rifle = scene().CreateGameObject("Rifle", playerObject->transform());
  auto* weapon = rifle->AddComponent<Weapon>();
  player->Weapons = {weapon};
  player->WeaponID = 0;
  player->WeaponInUse = weapon;
  player->IsArmed = true;
  dt = 0.02f;  // one physics step per frame
  Stick(0.6f, 1);
  Run(0.1f);
  const float k = phone ? 8.0f : 4.0f;
  for (int step = 0; step < 30; ++step) {
    const float v = animator->GetFloat("vertical"), h = animator->GetFloat("horizontal");
    const float speed = player->VelocityMultiplier;
    Step();
    ASSERT_NEAR(animator->GetFloat("vertical"), v + (speed * 3 * 1.0f - v) * dt * k, 1e-4f)
        << "step " << step;
    ASSERT_NEAR(animator->GetFloat("horizontal"), h + (speed * 3 * 0.6f - h) * dt * k, 1e-4f)
        << "step " << step;
  }
  EXPECT_GT(player->IsArmedWeight, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Platforms, ArmedBlend, ::testing::Bool(),
                         [](const auto& test) { return std::string(test.param ? "Phone" : "Desktop"); });

// ---- refusals ----

struct RefusalCase {
  const char* name;
  bool airborne;  // else driving, on the ground
  bool jump;      // else crouch
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refused : public PlayerFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refused, CrouchAndJumpAreRefusedInTheAirAndWhileDriving) {
  const RefusalCase& c = GetParam();
  Run(0.5f);
  ASSERT_TRUE(player->IsGrounded);
  if (c.airborne) {
    Place({0, 20, 0});
    Step();
    ASSERT_FALSE(player->IsGrounded);
  } else {
    player->IsDriving = true;
  }
  const float vy = Velocity().y;
  Tap(c.jump ? "Jump" : "Crouch");
  EXPECT_FALSE(player->IsCrouched);
  EXPECT_FALSE(animator->GetBool("crouched"));
  EXPECT_FALSE(player->IsJumping);
  EXPECT_FALSE(player->isJumping);
  EXPECT_LT(Velocity().y, vy + 0.5f) << "no jump impulse";
}

INSTANTIATE_TEST_SUITE_P(States, Refused,
                         ::testing::Values(RefusalCase{"CrouchInTheAir", true, false},
                                           RefusalCase{"JumpInTheAir", true, true},
                                           RefusalCase{"CrouchWhileDriving", false, false},
                                           RefusalCase{"JumpWhileDriving", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Turning, CrouchingNeverFlashesOnWhileRunning) {
  Stick(0, 1);
  Hold("Run");
  Run(0.5f);
  ASSERT_TRUE(player->IsRunning);
  for (int i = 0; i < 3; ++i) {
    Tap("Crouch");
    EXPECT_FALSE(animator->GetBool("crouched")) << "press " << i;
    EXPECT_FALSE(player->IsCrouched);
    Step();
  }
}

// ---- dying while locked ----

TEST_F(Turning, HealthLostWhileLockedKillsOnTheFirstFrameAfterTheLock) {
  WatchTrigger("die");
  Run(0.2f);
  player->DisableLocomotion();
  player->Health = 0;
  Run(1.0f);
  EXPECT_FALSE(player->IsDead);
  EXPECT_FALSE(Fired());
  player->EnableMove();
  Step();
  EXPECT_TRUE(player->IsDead);
  EXPECT_TRUE(Fired());
}

}  // namespace vesk::test
