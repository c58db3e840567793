// The shipped weapons as the Playground loads them: four in the character's
// hands, one per fire mode, put away at start-up; a copy of each lying on
// the range's table for pickup; their muzzles, slides, grips, sounds, aim
// modes and the effect templates their shots spawn.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "combat/bullet.h"
#include "combat/weapon.h"
#include "combat/weapon_aim_rotation_center.h"
#include "game/game_fixture.h"
#include "game/shipped_assets.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace vesk::test {
namespace {

// Takes the largest absolute sample, so samples of -0.6 and 0.4 give 0.6. A clip with no samples
// gives 0 and fails every lower bound set below.
float Peak(const AudioClip& clip) {
  float peak = 0;
  for (float s : clip.data()) peak = std::max(peak, std::fabs(s));
  return peak;
}

class ShippedWeaponsTest : public GameFixture {
 protected:
  void SetUp() override {
    // A fatal assertion here keeps the test body from running, so the tests can use the player
    // without checking it again.
    ASSERT_TRUE(project.loaded) << project.error;
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Playground", &error)) << error;
    // One frame runs before anything is read, so the tests see the state after start-up and not
    // the scene as stored.
    Step();
    player = FindObjectOfType<ThirdPersonController>();
    ASSERT_NE(player, nullptr);
  }
  ShippedProject project;
  // Members are built before SetUp runs, so the capture already exists while the scene loads and
  // takes its first frame.
  LogCapture log;
};

TEST_F(ShippedWeaponsTest, TheHandHoldsOneWeaponPerFireModeAllPutAwayAtStartUp) {
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
  ASSERT_EQ(player->Weapons.size(), 4u);
  EXPECT_EQ(player->WeaponID, -1);
  EXPECT_EQ(player->WeaponInUse.get(), nullptr);
  WeaponAimRotationCenter* positions = player->WeaponPositions;
  ASSERT_NE(positions, nullptr);
  ASSERT_GE(positions->WeaponPositionTransform.size(), 2u);

  std::set<WeaponFireMode> modes;
  for (size_t i = 0; i < player->Weapons.size(); ++i) {
    Weapon* w = player->Weapons[i];
    // A fatal failure in this loop ends the whole test, so the weapons after it go unchecked.
    ASSERT_NE(w, nullptr) << i;
    SCOPED_TRACE(w->WeaponName);
    modes.insert(w->FireMode);
    // Slot numbers follow the list order from 0: reordering the list without renumbering the
    // weapons fails here.
    EXPECT_EQ(w->WeaponSwitchID, static_cast<int>(i));
    EXPECT_FALSE(w->Unlocked);
    EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_EQ(w->gameObject()->layer(), 0);
    ASSERT_NE(w->GetComponent<Collider>(), nullptr);
    // In the hand the collider is present but off; the copies on the table must have theirs on.
    EXPECT_FALSE(w->GetComponent<Collider>()->enabled());
    ASSERT_NE(positions->Pivot(w->WeaponPositionID), nullptr);
    EXPECT_TRUE(w->transform()->IsChildOf(positions->Pivot(w->WeaponPositionID)));
    EXPECT_TRUE(w->Shoot_Position && w->GunSlider && w->IK_Position_LeftHand);
    EXPECT_TRUE(w->Shoot_Position->IsChildOf(w->transform()));
    EXPECT_NE(w->AimMode, WeaponAimMode::None);
    ASSERT_TRUE(w->ShootAudio && w->ReloadAudio);
    EXPECT_GT(Peak(*w->ShootAudio), 0.5f);
    EXPECT_GT(Peak(*w->ReloadAudio), 0.3f);
    ASSERT_TRUE(w->BulletPrefab && w->MuzzleFlashParticlePrefab && w->BulletCasingPrefab);
    Bullet* bullet = w->BulletPrefab->GetComponent<Bullet>();
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(w->BulletPrefab->CompareTag("Bullet"));
    EXPECT_GT(bullet->BulletVelocity, 50.0f);
    EXPECT_TRUE(bullet->DestroyBulletParticle && bullet->BulletHole);
    // Only the bolt-action weapon is held to the scope and its texture; the others may use any aim
    // mode except None.
    if (w->FireMode == WeaponFireMode::BoltAction) {
      EXPECT_EQ(w->AimMode, WeaponAimMode::Scope);
      EXPECT_NE(w->ScopeTexture, nullptr);
    }
  }
  // The set drops repeats, so two weapons sharing a mode would leave at most 3.
  EXPECT_EQ(modes.size(), 4u);
}

TEST_F(ShippedWeaponsTest, BulletTemplatesCoverEveryWayOfFlying) {
  std::set<BulletMovementType> types;
  for (const Ref<Weapon>& w : player->Weapons)
    types.insert(w->BulletPrefab->GetComponent<Bullet>()->MovementType);
  // Four weapons with three ways of flying means that exactly two of them share one.
  EXPECT_EQ(types.size(), 3u);
}

TEST_F(ShippedWeaponsTest, ACopyOfEachLiesOnTheRangeTableForPickup) {
  std::set<int> slots;
  for (Weapon* w : FindObjectsOfType<Weapon>()) {
    // Weapons under the player are the hand's own, which the first test covers.
    if (w->transform()->IsChildOf(player->transform())) continue;
    SCOPED_TRACE(w->gameObject()->name());
    slots.insert(w->WeaponSwitchID);
    EXPECT_EQ(w->gameObject()->layer(), 14);
    ASSERT_NE(w->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(w->GetComponent<Collider>()->enabled());
    EXPECT_GT(w->BulletsAmounts, 0);
    // The mask has one bit per layer, so the pickup mask must include layer 14, where the copies
    // lie.
    EXPECT_NE(player->WeaponLayer.value & (1 << 14), 0);
  }
  EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace vesk::test
