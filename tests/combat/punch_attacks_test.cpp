// Punches: the shot button starts one only on the ground and unarmed; each
// impact lunges the character along its own forward axis, renews the attack
// and, with something in reach of the forearm, leaves an impact effect for a
// second.
#include "combat/weapon.h"
#include "game/player_fixture.h"
#include "player/third_person_animation.h"

namespace vesk::test {
namespace {

class PunchTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // Forearms at shoulder height, a little ahead of the chest.
    Transform* chest = GameObject::Find("UpperChest")->transform();
    for (const char* name : {"LeftLowerArm", "RightLowerArm"}) {
      GameObject* arm = scene().CreateGameObject(name, chest);
      arm->transform()->SetLocalPosition({name[0] == 'L' ? -0.25f : 0.25f, 0, 0.3f});
    }
    effect = scene().CreateGameObject("Punch Dust");
    effect->SetActive(false);
    player->PunchCollisionParticle = effect;
    player->EnabledPunchAttacks = true;
    Step(30);  // settled on the ground
  }
  /// Turns the character to face world +x (its forward is then +x).
  void FaceRight() {
    Place({0, 0, 0});
    playerObject->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  }
  int Effects() {
    int n = 0;
    for (const auto& go : scene().objects())
      if (!go->IsDestroyPending() && go->name() == "Punch Dust(Clone)") ++n;
    return n;
  }
  void Shoot() {
    script.SetKey(KeyCode::Mouse0, true);
    Step();
    script.SetKey(KeyCode::Mouse0, false);
  }

  GameObject* effect = nullptr;
};

TEST_F(PunchTest, TheShotButtonPunchesOnTheGroundAndStandsACrouchedCharacterUp) {
  player->IsCrouched = true;
  Shoot();
  EXPECT_TRUE(player->IsAttacking);
  EXPECT_FALSE(player->IsCrouched);
  EXPECT_NEAR(player->currenttimetodisable_isattacking, dt, 1e-4f);
}

TEST_F(PunchTest, NoPunchInTheAirOrWithAWeaponInHand) {
  player->IsGrounded = false;
  Place({0, 3, 0});
  Shoot();
  EXPECT_FALSE(player->IsAttacking);
  Place({0, 0, 0});
  Step(30);
  Weapon* gun = scene().CreateGameObject("Gun")->AddComponent<Weapon>();
  player->WeaponInUse = gun;
  Shoot();
  EXPECT_FALSE(player->IsAttacking);
}

TEST_F(PunchTest, AnImpactWithNothingInReachLungesAndRenewsButLeavesNoEffect) {
  FaceRight();
  player->currenttimetodisable_isattacking = 0.6f;
  player->Rpunch();
  EXPECT_TRUE(player->IsAttacking);
  EXPECT_EQ(player->currenttimetodisable_isattacking, 0);
  EXPECT_NEAR(body->velocity().x, 3, 1e-3f);
  EXPECT_NEAR(body->velocity().z, 0, 1e-3f);
  EXPECT_NEAR(body->velocity().y, 0, 1e-3f);
  EXPECT_EQ(Effects(), 0);
}

struct ImpactCase {
  /// Calls one of the punch clips' entry points.
  void (*handler)(ThirdPersonController&);
  float lunge;
};

class Impacts : public PunchTest, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(Impacts, APostInReachGetsTheEffectForOneSecond) {
  FaceRight();
  // A post 0.3 m ahead of the forearms (which are 0.3 m ahead of the chest).
  Box("Post", {0.8f, 1.3f, 0}, {0.2f, 2.6f, 2});
  GetParam().handler(*player);
  EXPECT_NEAR(body->velocity().x, GetParam().lunge, 1e-3f);
  ASSERT_EQ(Effects(), 1);
  for (const auto& go : scene().objects())
    if (go->name() == "Punch Dust(Clone)") {
      EXPECT_NEAR(go->transform()->position().x, 0.7f, 0.02f);
    }
  Simulate(0.9f);
  EXPECT_EQ(Effects(), 1);
  Simulate(0.2f);
  EXPECT_EQ(Effects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Handlers, Impacts,
                         ::testing::Values(ImpactCase{[](ThirdPersonController& p) { p.uppunch(); }, 4},
                                           ImpactCase{[](ThirdPersonController& p) { p.Rpunch(); }, 3},
                                           ImpactCase{[](ThirdPersonController& p) { p.Lpunch(); }, 2}));

TEST_F(PunchTest, TwoImpactsHalfASecondApartKeepTheAttackUntilSevenTenthsAfterTheSecond) {
  Shoot();
  player->Lpunch();
  Simulate(0.5f);
  player->Rpunch();
  Simulate(0.65f);
  EXPECT_TRUE(player->IsAttacking);
  Simulate(0.1f);
  EXPECT_FALSE(player->IsAttacking);
}

}  // namespace
}  // namespace vesk::test
