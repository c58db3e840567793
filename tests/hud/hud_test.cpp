// The HUD as a player sees it: bullet counts, the crosshair that widens with
// the weapon's spread, the scope, the prompts, the health bar, and the whole
// HUD hidden on death and by F2.
#include <cmath>
#include <string>
#include <vector>

#include "hud_fixture.h"

namespace vesk::test {

TEST_F(HudFixture, BulletCountsInWhiteAndNoAmmoInRed) {
  BuildHud();
  Arm();
  struct Case {
    int magazine, reserve;
    const char* shown;
    Color colour;
  };
  // In this order, so the colour has to turn back to white after "No ammo".
  const std::vector<Case> cases{{7, 120, "7/120", Color::white},
                                {0, 40, "0/40", Color::white},
                                {0, 0, "No ammo", Color::red},
                                {5, 0, "5/0", Color::white},
                                {0, -1, "No ammo", Color::red}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    rifle->BulletsAmounts = c.magazine;
    rifle->TotalBullets = c.reserve;
    Step();
    EXPECT_EQ(bulletsCount->text, c.shown);
    EXPECT_EQ(bulletsCount->color, c.colour);
    EXPECT_EQ(weaponName->text, "Rifle");
  }

  scripted->WeaponInUse = nullptr;  // unarmed: both labels empty
  Step();
  EXPECT_EQ(bulletsCount->text, "");
  EXPECT_EQ(weaponName->text, "");
}

TEST_F(HudFixture, CrosshairGrowsBySpreadEachFrameAndShrinksBackToItsStartSize) {
  BuildHud();
  Step();
  EXPECT_EQ(hud->CrosshairStartSize, Vector3(kStartSize, kStartSize, kStartSize));
  EXPECT_FLOAT_EQ(hud->CurrentSize, kStartSize);

  // Spread 1.0 with the default sensibility 0.15 adds 1.0 × 3 × 0.15 = 0.45 a frame,
  // after the frame's ease toward the start size; the scale shows last frame's size.
  Arm();
  rifle->ShotErrorProbability = 1.0f;
  const float rate = dt * 5.0f;
  float size = hud->CurrentSize;
  for (int frame = 0; frame < 4; ++frame) {
    const float eased = size + (kStartSize - size) * rate;
    Step();
    EXPECT_NEAR(crosshair->transform()->localScale().x, eased, 1e-5f);
    EXPECT_NEAR(crosshair->transform()->localScale().z, eased, 1e-5f);
    EXPECT_NEAR(hud->CurrentSize, eased + 0.45f, 1e-5f);
    size = hud->CurrentSize;
  }
  EXPECT_GT(size, kStartSize + 1.5f);

  // Spread gone: the gap to the start size falls by (1 − 5 dt) each frame.
  rifle->ShotErrorProbability = 0;
  const float gap = size - kStartSize;
  Step(60);
  EXPECT_NEAR(hud->CurrentSize - kStartSize, gap * std::pow(1.0f - rate, 60.0f), 1e-4f);
  Step(240);
  EXPECT_NEAR(crosshair->transform()->localScale().y, kStartSize, 1e-3f);

  // The spread of a weapon that is not in the hands does not widen it.
  scripted->IsArmed = false;
  rifle->ShotErrorProbability = 1.0f;
  Step(10);
  EXPECT_NEAR(hud->CurrentSize, kStartSize, 1e-3f);
}

TEST_F(HudFixture, ScopeOnlyWhileAimingAScopedWeaponThatHasAPicture) {
  BuildHud();
  Arm();
  auto picture = Sprite::Create(512, 512, "scope");
  struct Case {
    const char* name;
    WeaponAimMode mode;
    bool hasPicture, aiming, armed, shown;
  };
  const std::vector<Case> cases{
      {"scoped rifle aimed", WeaponAimMode::Scope, true, true, true, true},
      {"camera-approach weapon aimed", WeaponAimMode::CameraApproach, true, true, true, false},
      {"scoped rifle without a picture", WeaponAimMode::Scope, false, true, true, false},
      {"scoped rifle not aimed", WeaponAimMode::Scope, true, false, true, false},
      {"scoped rifle aimed, put away", WeaponAimMode::Scope, true, true, false, false},
      {"scoped rifle aimed again", WeaponAimMode::Scope, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rifle->AimMode = c.mode;
    rifle->ScopeTexture = c.hasPicture ? picture : nullptr;
    scripted->IsAiming = c.aiming;
    scripted->IsArmed = c.armed;
    Step();
    EXPECT_EQ(scope->gameObject()->activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_EQ(scope->sprite, picture);
    }
  }
}

TEST_F(HudFixture, CrosshairHidesWhileDrivingAndWhenDeadButNotWhileAiming) {
  BuildHud();
  Arm();
  GameObject* mark = crosshair->gameObject();
  Step();
  EXPECT_TRUE(mark->activeSelf());
  scripted->IsDriving = true;
  Step();
  EXPECT_FALSE(mark->activeSelf());
  scripted->IsDriving = false;
  Step();
  EXPECT_TRUE(mark->activeSelf());
  // Aiming keeps the crosshair, also with the hide-on-death switch set.
  scripted->IsAiming = true;
  Step(3);
  EXPECT_TRUE(mark->activeSelf());
  scripted->IsDead = true;
  Step();
  EXPECT_FALSE(mark->activeSelf());
}

TEST_F(HudFixture, WithoutHideWhileDrivingTheCrosshairStaysForTheLiving) {
  BuildHud();
  hud->HiddenWhenDriving = false;
  scripted->IsDriving = true;
  Step(3);
  EXPECT_TRUE(crosshair->gameObject()->activeSelf());
  scripted->IsDead = true;
  Step();
  EXPECT_FALSE(crosshair->gameObject()->activeSelf());
}

TEST_F(HudFixture, DeathHidesTheWholeHudAgainEveryFrame) {
  BuildHud();
  Step();
  EXPECT_TRUE(allUi->activeSelf());
  scripted->IsDead = true;
  Step();
  EXPECT_FALSE(allUi->activeSelf());

  allUi->SetActive(true);  // whatever shows it again
  Step();
  EXPECT_FALSE(allUi->activeSelf());

  // F2 shows it for the frame of the press only.
  script.SetKey(KeyCode::F2, true);
  Step();
  EXPECT_TRUE(allUi->activeSelf());
  script.SetKey(KeyCode::F2, false);
  Step();
  EXPECT_FALSE(allUi->activeSelf());
}

TEST_F(HudFixture, F2TogglesTheHudOncePerPress) {
  BuildHud();
  Step();
  auto tap = [&] {
    script.SetKey(KeyCode::F2, true);
    Step();
    const bool shown = allUi->activeSelf();
    Step(5);  // held: no further toggles
    EXPECT_EQ(allUi->activeSelf(), shown);
    script.SetKey(KeyCode::F2, false);
    Step();
    return shown;
  };
  EXPECT_FALSE(tap());
  EXPECT_TRUE(tap());

  hud->HiddenUIWhenPressF2 = false;
  EXPECT_TRUE(tap());
}

TEST_F(HudFixture, DrivingPromptWinsOverThePickupPrompt) {
  BuildHud();
  struct Case {
    bool atWeapon, atVehicle;
    const char* prompt;
  };
  for (const Case& c :
       {Case{true, false, "Press [F] to pick up weapon"}, Case{true, true, "Press [F] to drive the vehicle"},
        Case{false, true, "Press [F] to drive the vehicle"}, Case{false, false, ""}}) {
    SCOPED_TRACE(c.prompt);
    scripted->ToPickupWeapon = c.atWeapon;
    scripted->ToEnterVehicle = c.atVehicle;
    Step();
    EXPECT_EQ(interactText->text, c.prompt);
  }
  hud->ShowInteractText = false;
  scripted->ToPickupWeapon = true;
  Step();
  EXPECT_EQ(interactText->text, "");
}

TEST_F(HudFixture, HealthBarEasesTowardTheHealthOnScaledTime) {
  BuildHud();
  Step();
  EXPECT_FLOAT_EQ(healthBar->fillAmount, 1.0f);
  scripted->Health = 40;
  Step();
  EXPECT_NEAR(healthBar->fillAmount, 1.0f + (0.4f - 1.0f) * dt * 10.0f, 1e-5f);
  Simulate(1.5f);
  EXPECT_NEAR(healthBar->fillAmount, 0.4f, 1e-3f);

  Time::SetTimeScale(0);  // paused: the bar waits
  scripted->Health = 0;
  Step(30);
  EXPECT_NEAR(healthBar->fillAmount, 0.4f, 1e-3f);
}

TEST_F(HudFixture, MissingElementsAndPlayerOnlyStopTheirOwnStep) {
  BuildHud();
  hud->Crosshair = nullptr;
  hud->BulletsCount = nullptr;
  Arm();
  rifle->ShotErrorProbability = 1.0f;
  Step(3);
  EXPECT_EQ(weaponName->text, "Rifle");
  DestroyImmediate(playerObject);
  Step(3);
  EXPECT_TRUE(allUi->activeSelf());
  EXPECT_EQ(interactText->text, "");
}

}  // namespace vesk::test
