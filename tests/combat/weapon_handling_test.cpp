// The character handling its weapons as a player drives it: switching
// through the slots, picking weapons up, firing by fire mode, the arm weight
// firing waits for, aiming, reloading, and the handlers its animations call.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "combat/combat_fixture.h"
#include "platform/core/log.h"

namespace vesk::test {
namespace {

// Drives the player character's weapons through simulated button presses and by-name animation
// calls, then reads the outcome from the player, the weapons, the rig and the log. A typical test
// registers its weapons, arms the player with StartArmed, sets the state under test directly, and
// presses a button before stepping frames. Weapons are added before StartArmed, and overrides such
// as arm weight, timers or frame time come after it, so that arming does not disturb them.
// Boundary values run as parameterised cases whose names become the test names.
class HandlingTest : public CombatFixture {
 protected:
  /// Three weapons, the middle one locked: [A unlocked, B locked, C unlocked].
  void ThreeWeapons() {
    // The order of these calls fixes the slots: A is 0, B is 1 and C is 2. The pickup tests rely
    // on it when they give a world copy ID 1 to reach the locked B.
    a = AddWeapon("A", WeaponFireMode::Auto, 1);
    b = AddWeapon("B", WeaponFireMode::Auto, 1, false);
    c = AddWeapon("C", WeaponFireMode::SemiAuto, 0);
  }
  std::string Selected() const {
    // An unarmed player has a null WeaponInUse. Mapping that to "none" lets the tests compare
    // armed and unarmed states the same way, so no test weapon may carry that name.
    Weapon* w = player->WeaponInUse;
    return w ? w->WeaponName : "none";
  }
  /// A copy of a weapon lying in the world under the crosshair, within the pickup's reach.
  Weapon* WorldCopy(int switchId, int magazine) {
    GameObject* go = scene().CreateGameObject("Lying Weapon");
    // The pickup looks for this layer; the same object moved to "Walls" raises no prompt.
    go->SetLayer(LayerMask::NameToLayer("Weapon"));
    Transform* view = camera->transform();
    // The position is taken from the view at the moment of the call and does not follow it later,
    // so the camera must already be where the test wants it.
    go->transform()->SetPosition(view->position() + view->forward() * (rig->Distance + 0.6f));
    go->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    auto* w = go->AddComponent<Weapon>();
    // This ID picks the slot that receives the rounds: 1 reaches B, while 7 matches none of the
    // three weapons.
    w->WeaponSwitchID = switchId;
    w->BulletsAmounts = magazine;
    return w;
  }
  Weapon* a = nullptr;
  Weapon* b = nullptr;
  Weapon* c = nullptr;
};

// ---- switching ----

struct SwitchCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> taps;  // button, then the weapon selected after it
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class SwitchCycleTest : public HandlingTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchCycleTest, LockedSlotsArePassedOverAndTheEndsLeaveThePlayerUnarmed) {
  ThreeWeapons();
  Step();
  ASSERT_EQ(Selected(), "none");
  for (auto [button, expected] : GetParam().taps) {
    Tap(button);
    Step();
    // Stops at the first wrong selection, because each later expectation builds on the slot
    // reached here.
    ASSERT_EQ(Selected(), expected) << "after " << button;
    const bool armed = std::string(expected) != "none";
    EXPECT_EQ(player->IsArmed, armed);
    EXPECT_EQ(player->InverseKinematics, armed);
    // Checks the holstered weapons too: just the selected object may be active, and with "none"
    // all three must be inactive.
    for (Weapon* w : {a, b, c})
      EXPECT_EQ(w->gameObject()->activeSelf(), w->WeaponName == expected) << w->WeaponName;
  }
}

// Next runs none, A, C, none, A, passing over the locked B. Previous from A unarms, and Previous
// while unarmed does not wrap round to C; the Next after it still gives A.
INSTANTIATE_TEST_SUITE_P(
    Cycles, SwitchCycleTest,
    ::testing::Values(
        SwitchCase{"ForwardRound", {{"Next", "A"}, {"Next", "C"}, {"Next", "none"}, {"Next", "A"}}},
        SwitchCase{"BackFromLastSkipsTheLocked", {{"Next", "A"}, {"Next", "C"}, {"Previous", "A"}}},
        SwitchCase{"BackFromFirstUnarms", {{"Next", "A"}, {"Previous", "none"}}},
        SwitchCase{"BackWhileUnarmedStaysUnarmed", {{"Previous", "none"}, {"Next", "A"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HandlingTest, SwitchTipsThePivotAndDropsTheArmWeight) {
  ThreeWeapons();
  StartArmed();
  // The weight must start high, or the drop to 0.4 could not be told from a weight that was still
  // climbing.
  ASSERT_GT(player->WeightIK, 0.9f);
  // The climb covers 5·dt of the remaining distance to 1. At 60 frames a second that is 0.4 + 0.6
  // × 5 / 60 = 0.45.
  Tap("Next");
  // The switch itself set 0.4; the same frame's IK step already climbed once.
  EXPECT_NEAR(player->WeightIK, 0.4f + 0.6f * 5.0f * dt, 1e-5f);
}

TEST_F(HandlingTest, SwitchWhileReloadingOnlyTurnsAimingOff) {
  ThreeWeapons();
  StartArmed();
  player->IsReloading = true;
  player->IsAiming = true;
  // Starts at full weight so that a switch slipping through would show up as a fall to about 0.45.
  player->WeightIK = 1;
  Hold("Next");
  Step();
  EXPECT_EQ(Selected(), "A");
  EXPECT_FALSE(player->IsAiming);
  EXPECT_GT(player->WeightIK, 0.99f);
}

// ---- picking up ----

class PickupTest : public HandlingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PickupTest, CopyUnderTheCrosshairAddsItsMagazineToTheSlotAndGoes) {
  const bool alreadyOwned = GetParam();
  ThreeWeapons();
  b->Unlocked = alreadyOwned;
  StartArmed();
  ASSERT_EQ(Selected(), "A");
  // Held through a Ref because the pickup removes the object. The check below accepts a null
  // reference, a pending destruction or an inactive object.
  Ref<Weapon> copy = WorldCopy(1, 12);
  const int reserve = b->TotalBullets;
  Step(2);
  EXPECT_TRUE(player->ToPickupWeapon);
  Tap("Interact");
  Step();
  EXPECT_TRUE(b->Unlocked);
  // The copy's 12 rounds go to the reserve, not into the magazine, whether or not the slot was
  // already unlocked.
  EXPECT_EQ(b->TotalBullets, reserve + 12);
  EXPECT_EQ(Count("Lying Weapon"), 0);
  EXPECT_TRUE(copy == nullptr || copy->gameObject()->IsDestroyPending() ||
              !copy->gameObject()->activeInHierarchy());
  EXPECT_EQ(Selected(), "A");  // picked up, not selected
  EXPECT_FALSE(player->ToPickupWeapon);
}

INSTANTIATE_TEST_SUITE_P(Slots, PickupTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "AlreadyUnlocked" : "Locked"; });

TEST_F(HandlingTest, PickupWithEmptyHandsOnlyWarnsAndTheCopyStays) {
  Step();
  // Lets the view run for a second before WorldCopy reads it to place the weapon.
  Simulate(1);
  WorldCopy(2, 7);
  Step(2);
  // Created just before the press, so the count covers what Interact logs and not the set-up.
  LogCapture log;
  Tap("Interact");
  Step();
  EXPECT_EQ(
      log.Count("The Third Person Controller does not yet have any weapons registered to the ID:2 don't you "
                "forget to link any existing weapons within the hand of the third person controller with "
                "this ID?"),
      1);
  // Gives a delayed removal time to happen before the copy is looked for.
  Simulate(0.5f);
  EXPECT_TRUE(player->ToPickupWeapon);
  bool stays = false;
  // An object waiting to be destroyed can still be in the scene list, so finding the name alone
  // would not prove that the copy stays.
  for (const auto& go : scene().objects()) stays |= go->name() == "Lying Weapon" && !go->IsDestroyPending();
  EXPECT_TRUE(stays);
}

TEST_F(HandlingTest, PickupOfACopyForNoSlotWarnsNamingItAndKeepsIt) {
  ThreeWeapons();
  StartArmed();
  WorldCopy(7, 5);
  Step(2);
  LogCapture log;
  Tap("Interact");
  EXPECT_EQ(log.Count("WeaponSwitchID 7"), 1);
  Step();
  bool stays = false;
  for (const auto& go : scene().objects()) stays |= go->name() == "Lying Weapon" && !go->IsDestroyPending();
  EXPECT_TRUE(stays);
}

TEST_F(HandlingTest, NothingToPickUpWhenTheCrosshairIsOffTheWeaponLayer) {
  ThreeWeapons();
  StartArmed();
  // ID 1 would be picked up on the right layer, so the layer is the one thing that can keep the
  // prompt away.
  WorldCopy(1, 5)->gameObject()->SetLayer(LayerMask::NameToLayer("Walls"));
  Step(2);
  EXPECT_FALSE(player->ToPickupWeapon);
}

// ---- firing by fire mode ----

struct ReadyCase {
  const char* name;
  float weight;
  bool fires;
};
void PrintTo(const ReadyCase& c, std::ostream* os) {
  *os << c.name;
}

class ArmWeightTest : public HandlingTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(ArmWeightTest, FiringWaitsForTheArmsToHoldTheGunAboveSevenTenths) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  // Rules out the weapon's own gate, leaving the arm weight as the only reason for a shot to be
  // held back.
  ASSERT_TRUE(rifle->CanShoot);
  player->WeightIK = GetParam().weight;
  Hold("Fire1");
  // One frame only. The IK step would lift 0.7 to about 0.725, so the case expecting no shot also
  // fixes that firing is decided on the weight from before that climb; a second frame could fire.
  Step();
  EXPECT_EQ(rifle->BulletsAmounts, GetParam().fires ? 9 : 10);
}

INSTANTIATE_TEST_SUITE_P(Weights, ArmWeightTest,
                         ::testing::Values(ReadyCase{"ExactlySevenTenths", 0.7f, false},
                                           ReadyCase{"JustAbove", 0.701f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

struct TapCase {
  const char* name;
  float sinceLastShot;
  int shots;
};
void PrintTo(const TapCase& c, std::ostream* os) {
  *os << c.name;
}

class SemiAutoTapTest : public HandlingTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(SemiAutoTapTest, FreshPressFiresOnlyAfterMoreThanTwelveHundredths) {
  Weapon* pistol = AddWeapon("Pistol", WeaponFireMode::SemiAuto, 0);
  pistol->Fire_Rate = 1;  // the gate stays shut: only the tap can fire
  StartArmed();
  pistol->PullTrigger();
  // Set after the pull so that the pull cannot change the timer value under test. The limit is
  // strict: 0.12 gives no shot and 0.121 gives one.
  pistol->CurrentFireRateToShoot = GetParam().sinceLastShot;
  // Read after the pull, so a round spent by it is not counted as the tap's.
  const int before = pistol->BulletsAmounts;
  // A frame of no time: the weapon's timer is read as it stands.
  dt = 0;
  Hold("Fire1");
  Step();
  EXPECT_EQ(before - pistol->BulletsAmounts, GetParam().shots);
}

INSTANTIATE_TEST_SUITE_P(Timers, SemiAutoTapTest,
                         ::testing::Values(TapCase{"ExactlyTwelveHundredths", 0.12f, 0},
                                           TapCase{"JustMore", 0.121f, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

struct HoldCase {
  const char* name;
  float dt;
};
void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class AutoHoldTest : public HandlingTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(AutoHoldTest, TwoSecondsOfTriggerFireTwentyShotsAtAnyFrameTime) {
  // Frames that add up to the fire rate only within float rounding still open the gate.
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  rifle->Fire_Rate = 0.1f;
  // A hundred rounds outlast the roughly twenty shots, so no reload interrupts the count.
  rifle->BulletsPerMagazine = rifle->BulletsAmounts = 100;
  StartArmed();
  dt = GetParam().dt;
  Hold("Fire1");
  const int frames = FramesIn(2.0f, dt);
  // A lastShot of -1 means no shot yet, so the first shot yields no gap. Time is summed in double
  // to keep rounding out of the measured gaps.
  double now = 0, lastShot = -1, closest = 1e9;
  for (int i = 0; i < frames; ++i) {
    const int before = rifle->BulletsAmounts;
    Step();
    now += static_cast<double>(dt);
    if (rifle->BulletsAmounts == before) continue;
    EXPECT_EQ(before - rifle->BulletsAmounts, 1);
    if (lastShot >= 0) closest = std::min(closest, now - lastShot);
    lastShot = now;
  }
  const int shots = 100 - rifle->BulletsAmounts;
  std::printf("fire rate 0.1 s, trigger held 2 s at %.4f s frames: %d shots, closest %.4f s apart\n",
              static_cast<double>(dt), shots, closest);
  // At 0.0333 s, three frames make 0.0999 s, a hair short of the fire rate. Waiting for a fourth
  // would space shots 0.1332 s apart and give about 15, which fails here.
  EXPECT_GE(shots, 19);
  EXPECT_LE(shots, 21);
  // Allows a shot up to a millisecond early, so the 0.0999 s gap passes but a gate opening a whole
  // frame early does not.
  EXPECT_GE(closest, 0.1 - 1e-3 - 1e-6);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, AutoHoldTest,
                         ::testing::Values(HoldCase{"AHairFasterThan30Hz", 0.0333f},
                                           HoldCase{"At50Hz", 0.02f}, HoldCase{"At60Hz", 1.0f / 60.0f},
                                           HoldCase{"At144Hz", 1.0f / 144.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HandlingTest, SemiAutomaticTappingBeatsItsFireRateButHoldingDoesNot) {
  Weapon* pistol = AddWeapon("Pistol", WeaponFireMode::SemiAuto, 0);
  pistol->Fire_Rate = 0.5f;
  pistol->BulletsPerMagazine = pistol->BulletsAmounts = 30;
  StartArmed();
  // Holding for a second: the gate opens every 30 frames.
  Hold("Fire1");
  Simulate(1);
  Hold("Fire1", false);
  Step();
  // Shots fall on the first and 31st held frames. The third would come on the 61st, when the
  // button is already up.
  EXPECT_EQ(pistol->BulletsAmounts, 30 - 2);
  // Ten presses 0.2 s apart within two seconds: each fresh press fires.
  Simulate(1);
  const int before = pistol->BulletsAmounts;
  // Tap takes one frame and Step eleven more, so presses are 12 frames or 0.2 s apart: past the
  // 0.12 s tap limit but well inside the 0.5 s fire rate. Ten shots leave 18 rounds, so no reload
  // starts.
  for (int i = 0; i < 10; ++i) {
    Tap("Fire1");
    Step(11);
  }
  EXPECT_EQ(before - pistol->BulletsAmounts, 10);
}

TEST_F(HandlingTest, BoltActionShotSetsPullbolt) {
  WatchTrigger("pullbolt");
  Weapon* sniper = AddWeapon("Sniper", WeaponFireMode::BoltAction);
  sniper->Fire_Rate = 2;
  StartArmed();
  ASSERT_FALSE(Fired());
  Hold("Fire1");
  Step();
  EXPECT_EQ(sniper->BulletsAmounts, 9);
  Step(2);
  EXPECT_TRUE(Fired());
  Simulate(1);  // still cooling: no second shot, no second bolt
  EXPECT_EQ(sniper->BulletsAmounts, 9);
  // The watched trigger flips on each firing, so a second bolt pull would turn this back to false.
  EXPECT_TRUE(Fired());
}

TEST_F(HandlingTest, CasingEventEjectsFromTheHeldWeapon) {
  AddWeapon("Sniper", WeaponFireMode::BoltAction);
  StartArmed();
  // No shot is fired first, so the one casing can only come from the animation's call on the
  // player.
  World::CallByName(*player, "bulletcasing");
  EXPECT_EQ(Count("Casing"), 1);
}

// ---- reloading ----

TEST_F(HandlingTest, EmptyMagazineWithSpareRoundsStartsOneReloadWhileFireIsHeld) {
  WatchTrigger("reload");
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  rifle->BulletsPerMagazine = 2;
  rifle->BulletsAmounts = 0;
  rifle->TotalBullets = 3;
  rifle->Fire_Rate = 0.1f;
  StartArmed();
  Hold("Fire1");
  Step(3);
  EXPECT_TRUE(player->IsReloading);
  Simulate(1);
  // One start reads true and a second flips it back, which is how a repeated reload under a held
  // trigger shows up.
  EXPECT_TRUE(Fired()) << "the reload started more than once";

  // Stands in for the animation event that completes a reload. Two of the three spare rounds fill
  // the magazine and one remains, enough to allow the second reload below.
  World::CallByName(*player, "reload");
  EXPECT_FALSE(player->IsReloading);
  EXPECT_EQ(rifle->BulletsAmounts, 2);
  EXPECT_EQ(rifle->TotalBullets, 1);
  // Still holding: both rounds go, then the next reload starts.
  Simulate(1);
  EXPECT_EQ(rifle->BulletsAmounts, 0);
  EXPECT_TRUE(player->IsReloading);
  EXPECT_FALSE(Fired()) << "the second reload did not start";
}

TEST_F(HandlingTest, EmptyMagazineWithoutSpareRoundsStartsNoReload) {
  WatchTrigger("reload");
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  rifle->BulletsAmounts = 0;
  rifle->TotalBullets = 0;
  StartArmed();
  Hold("Fire1");
  Simulate(0.5f);
  EXPECT_FALSE(player->IsReloading);
  EXPECT_FALSE(Fired());
}

TEST_F(HandlingTest, ReloadButtonReloadsAPartMagazineAndTheEventCompletesIt) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  rifle->BulletsPerMagazine = 30;
  rifle->BulletsAmounts = 5;
  rifle->TotalBullets = 100;
  StartArmed();
  World::CallByName(*player, "reload");  // no reload running: nothing
  EXPECT_EQ(rifle->BulletsAmounts, 5);
  Tap("Reload");
  EXPECT_TRUE(player->IsReloading);
  World::CallByName(*player, "reload");
  EXPECT_EQ(rifle->BulletsAmounts, 30);
  // The reserve pays for a whole magazine, 100 − 30 = 70; the 5 rounds left in the old one are not
  // credited.
  EXPECT_EQ(rifle->TotalBullets, 70);
  // A full magazine asks for no reload.
  Step();
  Tap("Reload");
  EXPECT_FALSE(player->IsReloading);
}

// ---- aiming ----

TEST_F(HandlingTest, AimButtonTogglesAimingAndReloadingOrANonAimingWeaponForcesItOff) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  Tap("Fire2");
  EXPECT_TRUE(player->IsAiming);
  Step();
  Tap("Fire2");
  EXPECT_FALSE(player->IsAiming);
  Step();
  Tap("Fire2");
  ASSERT_TRUE(player->IsAiming);
  player->IsReloading = true;
  Step();
  EXPECT_FALSE(player->IsAiming);
  // Cleared before the aim mode changes, so that the reload cannot be what keeps aiming off in the
  // last check.
  player->IsReloading = false;
  rifle->AimMode = WeaponAimMode::None;
  Step();
  Tap("Fire2");
  EXPECT_FALSE(player->IsAiming);
}

// ---- the character's by-name recoil and the weapon's own ----

struct RecoilCase {
  const char* name;
  bool cameraShake;
  bool weaponKicks;  // the weapon runs its own procedural recoil
  float pitchKick;   // expected change of the rig's pitch, in CameraShakeSensibility × RecoilForce × 20
};
void PrintTo(const RecoilCase& c, std::ostream* os) {
  *os << c.name;
}

class ShotRecoilTest : public HandlingTest, public ::testing::WithParamInterface<RecoilCase> {};

TEST_P(ShotRecoilTest, AShotWithTheAnimationsRecoilKicksTheViewOnceWithCameraShakeOn) {
  const RecoilCase& recoil = GetParam();
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  rifle->GenerateProceduralAnimation = recoil.weaponKicks;
  StartArmed();
  rig->CameraShakeWhenShooting = recoil.cameraShake;
  Transform* grip = positions->WeaponPositionTransform[1];
  // Taken before the shot, as the resting point against which the backward kick is measured.
  const Vector3 rest = grip->localPosition();
  // The rig's own easing held off, so only the kicks move its pitch.
  rig->SetEnabled(false);
  const float pitch = rig->rotX;
  // Fires directly, bypassing the trigger, the arm weight and the fire-rate gate, so exactly one
  // shot is under test.
  rifle->Shot();
  // The animation's recoil event around the weapon's own delayed kick.
  Step(3);
  World::CallByName(*player, "WeaponRecoil");
  Step(2);
  // Built from the live settings, so tuning the sensibility or the recoil force does not break the
  // expected kicks.
  const float unit = rig->CameraShakeSensibility * rifle->RecoilForce * 20;
  EXPECT_NEAR(rig->rotX - pitch, recoil.pitchKick * unit, 1e-4f);
  // The animation's recoil kicks the pivot back in every case.
  EXPECT_LT(grip->localPosition().z, rest.z - 0.05f);
}

// The two view kicks have opposite signs: +1 from the weapon, −1 from the animation. If both
// applied they would cancel to 0, so the expected 1 in the first case proves that the animation
// leaves the view alone when the weapon kicks it.
INSTANTIATE_TEST_SUITE_P(Cases, ShotRecoilTest,
                         ::testing::Values(RecoilCase{"WeaponKicksTheView", true, true, 1},
                                           RecoilCase{"AnimationKicksItForAWeaponThatDoesNot", true, false,
                                                      -1},
                                           RecoilCase{"ShakeOffKeepsTheViewStill", false, true, 0},
                                           RecoilCase{"ShakeOffWithoutTheWeaponsKick", false, false, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vesk::test
