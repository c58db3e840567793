// The weapon in the character's hands: its fire-rate gate, spread, shots and
// pellets, the effects it spawns and how long they last, recoil and the
// spring back, the slide, the sounds, and reloading.
#include <cmath>
#include <ostream>
#include <string>

#include "combat/combat_fixture.h"
#include "platform/math/mathf.h"
#include "support/math_expect.h"

namespace vesk::test {
namespace {

// Fires weapons in a running scene and checks what each shot changes: the gate, the spread, the
// round count, the spawned copies, the sound records and the pivot in the hands. Most tests add a
// weapon, call StartArmed, and then fire either through PullTrigger, which respects the gate, or
// through Shot, which is called directly so that several shots can fall in one frame. Time moves
// only in frames of length dt, so delays are checked by counting frames. The view turns with
// recoil, so a test that compares against an aim point or a rest pose has to record it before
// firing.
class WeaponTest : public CombatFixture {
 protected:
  /// The view the character's weapons aim from, after the rig has settled.
  Transform* view() const { return camera->transform(); }
  /// Where a ray along the view meets the plane `distance` ahead.
  Vector3 Crosshair(float distance) const { return view()->position() + view()->forward() * distance; }
  // Adds one for each matching record, since the comparison yields 0 or 1. Records made since the
  // last ClearPlays all count, including those from setting up.
  int Plays(const std::string& clip) {
    int n = 0;
    for (const AudioPlayRecord& r : Audio().plays()) n += r.clip == clip;
    return n;
  }
};

TEST_F(WeaponTest, GateIsOpenOnTheFirstActiveFrameThenCoolsForTheFireRate) {
  Weapon* pistol = AddWeapon("Pistol", WeaponFireMode::SemiAuto, 0);
  pistol->Fire_Rate = 0.2f;  // 12 frames
  Step();
  Simulate(1);
  Tap("Next");
  // The weapon is switched on by now but has not started, so the next step is its first running
  // frame. The gate must be open there without a 0.2 s wait.
  ASSERT_TRUE(pistol->gameObject()->activeSelf());
  EXPECT_FALSE(pistol->started());
  Step();
  ASSERT_TRUE(pistol->started());
  EXPECT_TRUE(pistol->CanShoot);
  EXPECT_FALSE(pistol->IsShooted);

  pistol->PullTrigger();
  EXPECT_TRUE(pistol->IsShooted);
  EXPECT_FALSE(pistol->CanShoot);
  // The counter holds the time since the last shot. It restarts from zero here and has to climb
  // back to Fire_Rate.
  EXPECT_EQ(pistol->CurrentFireRateToShoot, 0.0f);
  pistol->PullTrigger();  // shut: nothing
  EXPECT_EQ(pistol->BulletsAmounts, 9);
  // Eleven frames make 0.183 s, just short of 0.2 s; the twelfth opens the gate.
  Step(11);
  EXPECT_FALSE(pistol->CanShoot);
  EXPECT_NEAR(pistol->CurrentFireRateToShoot, 11.0f / 60.0f, 1e-5f);
  Step();
  EXPECT_TRUE(pistol->CanShoot);
  EXPECT_FALSE(pistol->IsShooted);
}

TEST_F(WeaponTest, FirstShotHasNoSpreadAndEachShotAddsSpreadThatDecays) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  WallAhead(20);
  const Vector3 crosshair = Crosshair(20);

  rifle->Shot();
  ASSERT_EQ(Bullets().size(), 1u);
  ExpectNear(Bullets()[0]->FinalPoint, crosshair, 1e-3f);
  ExpectNear(Bullets()[0]->DestroyBulletRotation, -view()->forward(), 1e-4f);
  // The spread is added after the direction is chosen, which is why the first shot is exact and
  // only the next one feels this 1.0.
  EXPECT_FLOAT_EQ(rifle->ShotErrorProbability, 1.0f);

  float expected = 1.0f;
  // Three frames stay short of the delayed recoil, which lands on the fourth, so the view still
  // points at the recorded crosshair when the second shot goes off.
  for (int i = 0; i < 3; ++i) {
    Step();
    // Each frame takes a fraction Precision * dt off whatever spread is left, so the expected
    // value is built frame by frame and not as a straight line.
    expected = Mathf::Lerp(expected, 0.0f, rifle->Precision * dt);
  }
  EXPECT_NEAR(rifle->ShotErrorProbability, expected, 1e-6f);

  // The second shot's direction is off by up to half the spread on each axis.
  rifle->Shot();
  EXPECT_NEAR(rifle->ShotErrorProbability, expected + 1.0f, 1e-6f);
  Bullet* second = nullptr;
  // The first bullet may still be in the list, so the second is recognised by a landing point more
  // than 0.001 away from the crosshair.
  for (Bullet* b : Bullets())
    if (!b->gameObject()->IsDestroyPending() && (b->FinalPoint - crosshair).magnitude() > 1e-3f) second = b;
  ASSERT_NE(second, nullptr) << "the second shot went exactly where the first did";
  // The aiming ray starts half the rig's distance ahead of the camera, so the direction is
  // measured from there and not from the view's own position.
  const Vector3 origin = view()->position() + view()->forward() * (rig->Distance / 2);
  const Vector3 d = (second->FinalPoint - origin).normalized();
  // Dividing by the forward component gives the direction a length of 1 along the view.
  // Subtracting the view direction then leaves only the sideways error.
  const Vector3 offset = d / Vector3::Dot(d, view()->forward()) - view()->forward();
  // Half the spread on each of three axes is at most half the diagonal of a cube: a spread of 0.8
  // would give 0.4 per axis and about 0.69 in all.
  EXPECT_LE(offset.magnitude(), std::sqrt(3.0f) * expected / 2 + 1e-3f);
}

TEST_F(WeaponTest, ShotgunShotSpawnsSixPelletsForOneRoundAndNoCasing) {
  Weapon* shotgun = AddWeapon("Shotgun", WeaponFireMode::Shotgun);
  // A small loss keeps the pellets in a narrow cone, so all of them can be checked against the
  // wall.
  shotgun->LossOfAccuracyPerShot = 0.05f;
  StartArmed();
  WallAhead(15);
  const int casings = Count("Casing");
  shotgun->Shot();
  EXPECT_EQ(Bullets().size(), 6u);
  EXPECT_EQ(shotgun->BulletsAmounts, 9);
  // The whole shot adds 30 times the loss per shot, here 1.5, while the magazine drops by a single
  // round.
  EXPECT_NEAR(shotgun->ShotErrorProbability, 30 * 0.05f, 1e-5f);
  EXPECT_EQ(Count("Casing"), casings);
  EXPECT_EQ(Count("Flash"), 1);
  for (Bullet* pellet : Bullets()) {
    // Each pellet aimed at the wall, within the scatter of the view.
    EXPECT_NEAR(Vector3::Dot(pellet->FinalPoint - view()->position(), view()->forward()), 15.0f, 0.5f);
    // The allowed radius grows with distance: 15 * 0.05 * 2 gives 1.5 around the crosshair.
    EXPECT_LT((pellet->FinalPoint - Crosshair(15)).magnitude(), 15.0f * 0.05f * 2.0f);
  }
}

TEST_F(WeaponTest, ShotAtNothingFliesAlongTheViewWithoutATargetPoint) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  rifle->Shot();
  ASSERT_EQ(Bullets().size(), 1u);
  Bullet* b = Bullets()[0];
  // With no wall placed, the ray hits nothing and both target fields stay zero. The heading is
  // then carried by the bullet's own transform, checked below.
  EXPECT_EQ(b->FinalPoint, Vector3::zero);
  EXPECT_EQ(b->DestroyBulletRotation, Vector3::zero);
  ExpectNear(b->transform()->forward(), view()->forward(), 1e-4f);
  ExpectNear(b->transform()->position(), rifle->Shoot_Position->position(), 1e-4f);
}

struct LifetimeCase {
  // Serves both as the object name passed to Count and as the test's suffix, so it must match the
  // spawned copy and contain only characters valid in a test name.
  const char* name;
  float seconds;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const LifetimeCase& c, std::ostream* os) {
  *os << c.name;
}

class WeaponEffectLifetimeTest : public WeaponTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(WeaponEffectLifetimeTest, EachSpawnedEffectGoesAfterItsTime) {
  const LifetimeCase& c = GetParam();
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  rifle->Shot();  // at nothing: the bullet flies on until its time is up
  ASSERT_EQ(Count(c.name), 1);
  // Looks 0.1 s before the limit and then 0.1 s after it, so a bullet is checked at 9.9 s and 10.1
  // s. The margin absorbs rounding to whole frames.
  Simulate(c.seconds - 0.1f);
  EXPECT_EQ(Count(c.name), 1);
  Simulate(0.2f);
  EXPECT_EQ(Count(c.name), 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, WeaponEffectLifetimeTest,
                         ::testing::Values(LifetimeCase{"Bullet", 10}, LifetimeCase{"Flash", 2},
                                           LifetimeCase{"Casing", 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WeaponTest, FlashRidesOnTheWeaponAndCasingLeavesTheSlideHidden) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  // Taken before the shot, because firing moves the slide and the casing has to be compared with
  // where it was.
  const Vector3 slide = rifle->GunSlider->position();
  rifle->Shot();
  ASSERT_EQ(Count("Flash"), 1);
  Transform* flash = Copies("Flash")[0]->transform();
  EXPECT_EQ(flash->parent(), rifle->transform());
  ExpectNear(flash->position(), rifle->Shoot_Position->position(), 1e-4f);
  ExpectNear(flash->forward(), view()->forward(), 1e-4f);
  ASSERT_EQ(Count("Casing"), 1);
  Transform* casing = Copies("Casing")[0]->transform();
  // The slide has moved back since; the casing left where it was at the shot.
  ExpectNear(casing->position(), slide, 1e-4f);
  ExpectNear(casing->forward(), rifle->transform()->forward(), 1e-4f);
  EXPECT_TRUE(casing->hideFlags & HideInHierarchy);
}

TEST_F(WeaponTest, ShotSoundPlaysAtARandomPitchAndReloadSoundKeepsIt) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  Audio().ClearPlays();
  // Both starting values lie outside the 0.9 to 1.1 range on the far side, so the first pitch read
  // replaces them.
  float lowest = 2, highest = 0;
  for (int i = 0; i < 20; ++i) {
    rifle->Shot();
    const AudioPlayRecord& r = Audio().plays().back();
    EXPECT_EQ(r.clip, "Rifle shot");
    lowest = std::min(lowest, r.pitch);
    highest = std::max(highest, r.pitch);
  }
  EXPECT_GE(lowest, 0.9f);
  EXPECT_LE(highest, 1.1f);
  // The range is 0.2 wide; covering more than a quarter of it over twenty shots shows that the
  // pitch really varies.
  EXPECT_GT(highest - lowest, 0.05f);
  const float pitch = Audio().plays().back().pitch;
  rifle->Reload();
  EXPECT_EQ(Audio().plays().back().clip, "Rifle reload");
  EXPECT_FLOAT_EQ(Audio().plays().back().pitch, pitch);
}

TEST_F(WeaponTest, RecoilKicksThePivotAndTheCameraAfterTheShotAndTheSpringPullsItBack) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto, 1);
  StartArmed();
  // The same index as the position given to AddWeapon, so this is the pivot that this rifle kicks.
  Transform* grip = positions->WeaponPositionTransform[1];
  const Vector3 restPosition = grip->localPosition();
  const Quaternion restRotation = grip->localRotation();
  const float pitch = rig->rotX;

  rifle->Shot();
  // The kick comes 0.06 s later: the fourth frame at 60 per second.
  int frames = 0;
  // IsInvoking turns false once the delayed kick has run. The cap of 10 keeps a kick that never
  // comes from hanging the test.
  while (rifle->IsInvoking("WeaponRecoil") && frames < 10) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  // The push is backwards along the pivot's own resting axis, hence the rotation by restRotation.
  // The full force is expected, with no spring pull yet in that frame.
  ExpectNear(grip->localPosition(), restPosition + restRotation * Vector3(0, 0, -rifle->RecoilForce), 1e-5f);
  // Comparing forward vectors avoids the two quaternion signs that stand for one rotation; roll
  // about that axis is not checked.
  ExpectNear(grip->localRotation() * Vector3::forward,
             restRotation * Quaternion::Euler(0, -rifle->RecoilForceRotation, 0) * Vector3::forward, 1e-5f);
  EXPECT_NEAR(rig->rotX, pitch + rig->CameraShakeSensibility * rifle->RecoilForce * 20, 1e-4f);

  // A frame of 1/20 s or longer brings the pivot all the way back.
  dt = 1.0f / 20.0f;
  Step();
  ExpectNear(grip->localPosition(), restPosition, 1e-6f);
  ExpectNear(grip->localRotation() * Vector3::forward, restRotation * Vector3::forward, 1e-6f);
}

TEST_F(WeaponTest, ACopyLyingInTheWorldLeavesTheHandsPivotsAlone) {
  AddWeapon("Rifle", WeaponFireMode::Auto, 1);
  Step();
  GameObject* lying = scene().CreateGameObject("Lying Rifle");
  lying->SetLayer(LayerMask::NameToLayer("Weapon"));
  lying->transform()->SetPosition({10, 0.2f, 10});
  // Shares its pivot number with the character's rifle, so a spring run by this copy would act on
  // the hands' pivot.
  lying->AddComponent<Weapon>()->WeaponPositionID = 1;
  Step();
  Transform* grip = positions->WeaponPositionTransform[1];
  const Vector3 kicked = grip->localPosition() + Vector3(0, 0, -0.1f);
  grip->SetLocalPosition(kicked);
  // Ten frames give a spring ample time to show: any pull would move the pivot off its displaced
  // position.
  Step(10);
  ExpectNear(grip->localPosition(), kicked, 1e-6f);
}

TEST_F(WeaponTest, SlideStaysBackAfterTheLastRoundAndTheGateStaysShutUntilAReloadAndAFullFireRate) {
  Weapon* pistol = AddWeapon("Pistol", WeaponFireMode::SemiAuto, 0);
  pistol->BulletsAmounts = 1;
  pistol->Fire_Rate = 0.11f;
  StartArmed();
  const Vector3 rest = pistol->SliderStartLocalPosition;
  pistol->PullTrigger();
  EXPECT_EQ(pistol->BulletsAmounts, 0);
  ExpectNear(pistol->GunSlider->localPosition(), rest - Vector3(0, 0, 0.04f), 1e-6f);
  // A shot asked for by name on the empty magazine fires nothing and leaves the count at 0.
  const size_t bullets = Bullets().size();
  World::CallByName(*pistol, "Shot");
  EXPECT_EQ(Bullets().size(), bullets);
  EXPECT_EQ(pistol->BulletsAmounts, 0);
  // One second is far longer than the 0.11 s fire rate, so a closed gate here is due to the empty
  // magazine and not to the timer.
  Simulate(1);
  EXPECT_FALSE(pistol->CanShoot);
  // The timer is held at zero while empty, so the wait after a reload is a full fire rate with no
  // credit for time already passed.
  EXPECT_EQ(pistol->CurrentFireRateToShoot, 0.0f);
  ExpectNear(pistol->GunSlider->localPosition(), rest - Vector3(0, 0, 0.04f), 1e-6f);

  pistol->Reload();
  Step(6);  // 0.11 s is 6.6 frames
  EXPECT_FALSE(pistol->CanShoot);
  // The seventh frame reaches 0.117 s, past the 0.11 s limit. By then the slide can have covered 7
  // * 0.35 / 60, about 0.041 m, enough for its 0.04 m.
  Step();
  EXPECT_TRUE(pistol->CanShoot);
  // With a round to chamber the slide returns at 0.35 m/s: 0.04 m in seven frames.
  ExpectNear(pistol->GunSlider->localPosition(), rest, 1e-6f);
}

TEST_F(WeaponTest, BoltActionSlideIsNeverReturnedByTheWeapon) {
  Weapon* sniper = AddWeapon("Sniper", WeaponFireMode::BoltAction);
  StartArmed();
  const Vector3 rest = sniper->SliderStartLocalPosition;
  sniper->Shot();
  // Long enough for a returning slide to finish, so finding it still 0.04 back shows that nothing
  // moved it.
  Simulate(1);
  ExpectNear(sniper->GunSlider->localPosition(), rest - Vector3(0, 0, 0.04f), 1e-6f);
  EXPECT_EQ(Count("Casing"), 0);  // bolt-action casings come from the character's animation
}

struct ReloadCase {
  const char* name;
  int magazine, capacity, reserve;
  int magazineAfter, reserveAfter;
};
void PrintTo(const ReloadCase& c, std::ostream* os) {
  *os << c.name;
}

class WeaponReloadTest : public WeaponTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(WeaponReloadTest, ReloadFillsFromTheReserveAndAlwaysPlaysItsSound) {
  const ReloadCase& c = GetParam();
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  rifle->BulletsAmounts = c.magazine;
  rifle->BulletsPerMagazine = c.capacity;
  rifle->TotalBullets = c.reserve;
  rifle->Reload();
  // Rounds left in the magazine are not carried over: 5 of 30 with 100 in reserve becomes 30 and
  // 70, and with only 20 in reserve becomes 20 and 0. A full magazine leaves both counts alone.
  EXPECT_EQ(rifle->BulletsAmounts, c.magazineAfter);
  EXPECT_EQ(rifle->TotalBullets, c.reserveAfter);
  // Holds for the full magazine too, where the sound is the only effect of the reload.
  EXPECT_EQ(Plays("Rifle reload"), 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, WeaponReloadTest,
                         ::testing::Values(ReloadCase{"FullReserve", 5, 30, 100, 30, 70},
                                           ReloadCase{"ShortReserve", 5, 30, 20, 20, 0},
                                           ReloadCase{"ReserveOfExactlyOneMagazine", 0, 30, 30, 30, 0},
                                           ReloadCase{"FullMagazine", 30, 30, 100, 30, 100}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WeaponTest, StartUpFindsTheRigThePivotsAndThePlayersAimMask) {
  Weapon* rifle = AddWeapon("Rifle", WeaponFireMode::Auto);
  StartArmed();
  EXPECT_EQ(rifle->MyPivotCamera.get(), rig);
  EXPECT_EQ(rifle->MyCamera.get(), camera->transform());
  EXPECT_EQ(rifle->WeaponAimPositions.get(), positions);
  // The weapon takes over the player's mask, so its aim tests the same layers as the player's
  // crosshair.
  EXPECT_EQ(rifle->CrosshairHitMask.value, player->CrosshairHitMask.value);
  // Has to be an ASSERT, since the next line reads index 1 and must not run on a shorter list.
  ASSERT_EQ(positions->_storedLocalPositions.size(), 2u);
  ExpectNear(positions->_storedLocalPositions[1], Vector3(0.15f, -0.05f, 0.25f), 1e-6f);
}

}  // namespace
}  // namespace vesk::test
