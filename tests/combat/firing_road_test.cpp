// The firing road as a player drives it: a held fire button, the arm weight,
// the weapon's gate, the bullet that flies to the crosshair and leaves its
// mark on the wall.
#include "combat/combat_fixture.h"

namespace vesk::test {
namespace {

TEST_F(CombatFixture, HeldFireSendsBulletsAtTheFireRateToTheCrosshair) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  rifle->Fire_Rate = 0.24f;
  rifle->LossOfAccuracyPerShot = 0.02f;  // every shot stays on the wall
  rifle->BulletsPerMagazine = rifle->BulletsAmounts = 30;
  StartArmed();
  ASSERT_EQ(player->WeaponInUse.get(), rifle);
  ASSERT_GT(player->WeightIK, 0.7f);
  GameObject* wall = WallAhead(12);
  const Vector3 view = camera->transform()->position();
  const Vector3 forward = camera->transform()->forward();

  Hold("Fire1");
  Step();
  std::vector<Bullet*> bullets = Bullets();
  ASSERT_EQ(bullets.size(), 1u);
  // The first shot has no spread: it is aimed where the view meets the wall.
  const Vector3 aimed = bullets[0]->FinalPoint;
  EXPECT_NEAR(Vector3::Dot(aimed - view, forward), 12.0f, 1e-3f);
  EXPECT_NEAR(Vector3::Cross(aimed - view, forward).magnitude(), 0.0f, 1e-3f);
  EXPECT_EQ(rifle->BulletsAmounts, 29);

  // 0.24 s is 14.4 frames: the gate opens, and the next bullet leaves, on every 15th frame.
  Step(14);
  EXPECT_EQ(rifle->BulletsAmounts, 29);
  Step();
  EXPECT_EQ(rifle->BulletsAmounts, 28);
  Step(30);
  EXPECT_EQ(rifle->BulletsAmounts, 26);
  Hold("Fire1", false);
  Simulate(0.5f);
  EXPECT_EQ(rifle->BulletsAmounts, 26);
  EXPECT_EQ(Count("Bullet"), 0);
  EXPECT_EQ(Count("Hole"), 4);
  EXPECT_EQ(Count("Impact"), 4);
  for (GameObject* hole : Copies("Hole")) EXPECT_EQ(hole->transform()->parent(), wall->transform());
}

// A roll takes the gun out of the firing road: neither a held trigger nor a fresh press fires while
// the character rolls, even in the first frames of the roll, while the arms still hold the gun up.
class RollingFireTest : public CombatFixture, public ::testing::WithParamInterface<WeaponFireMode> {};

TEST_P(RollingFireTest, NoShotLeavesWhileRolling) {
  {
    Weapon* gun = AddWeapon("Gun", GetParam());
    gun->Fire_Rate = 0.1f;
    gun->BulletsPerMagazine = gun->BulletsAmounts = 30;
    StartArmed();
    ASSERT_EQ(player->WeaponInUse.get(), gun);
    World::CallByName(*player, "roll");  // the roll clip's first event
    ASSERT_TRUE(player->IsRolling);
    ASSERT_GT(player->WeightIK, 0.9f);  // the arms are still up: only the roll keeps the shot back
    Hold("Fire1");
    Step();
    EXPECT_EQ(gun->BulletsAmounts, 30);
    EXPECT_TRUE(Bullets().empty());
    Hold("Fire1", false);
    Step();
    Tap("Fire1");
    Step();
    EXPECT_EQ(gun->BulletsAmounts, 30);
    // Out of the roll, the same press fires.
    World::CallByName(*player, "rollout");
    Simulate(0.5f);
    Tap("Fire1");
    Step();
    EXPECT_EQ(gun->BulletsAmounts, 29);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RollingFireTest,
                         ::testing::Values(WeaponFireMode::Auto, WeaponFireMode::SemiAuto));

}  // namespace
}  // namespace vesk::test
