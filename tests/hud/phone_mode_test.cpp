// Phone mode of the HUD: which touch panels are shown, on foot and driving.
#include "support/game_fixture.h"
#include "support/scripted_controller.h"

namespace vesk::test {

// Runs the HUD through single frames and short stretches of simulated time, then checks which
// panels are active. Build picks desktop or phone mode and, where needed, the controller type. The
// HUD takes over the panels only after a delayed call, so checks of its switching come after more
// than a tenth of a second.
TEST_F(GameFixture, DesktopHidesTheTouchControlsAfterATenthOfASecond) {
  Build({.mobile = false});
  GameObject* touch = touchArea->gameObject();
  Step();
  EXPECT_FALSE(touch->activeSelf());  // the drag area goes at start-up
  EXPECT_EQ(hud->MobileTouchfield.get(), touchArea);
  EXPECT_TRUE(hud->IsInvoking("enable_mobile_panels_controll"));
  Simulate(0.05f);
  EXPECT_TRUE(mobilePanel->activeSelf());  // panels keep their scene state at first
  Simulate(0.1f);
  EXPECT_TRUE(hud->ControlMobilePanels);
  EXPECT_FALSE(mobilePanel->activeSelf());
  // Switched back on by hand to show that hiding is repeated in later frames, not done once when
  // the delay ends.
  mobilePanel->SetActive(true);
  Step();
  EXPECT_FALSE(mobilePanel->activeSelf());  // and it stays hidden
}

TEST_F(GameFixture, PhoneSwapsPanelsInTheFrameDrivingStartsAndEnds) {
  Build({.mobile = true, .controllerType = &ScriptedController::StaticType()});
  auto* scripted = static_cast<ScriptedController*>(player);
  bool wantDriving = false;
  // Captures wantDriving by reference, so flipping the local below changes what the controller
  // reports in the next frame.
  scripted->onFrame = [&] { scripted->IsDriving = wantDriving; };
  Step();
  EXPECT_TRUE(touchArea->gameObject()->activeSelf());
  EXPECT_EQ(hud->PlayerCharacter.get(), player);  // found by type
  Simulate(0.2f);
  EXPECT_TRUE(onFootPanel->activeSelf());
  EXPECT_FALSE(drivingPanel->activeSelf());
  EXPECT_TRUE(mobilePanel->activeSelf());

  wantDriving = true;
  Step();
  EXPECT_FALSE(onFootPanel->activeSelf());
  EXPECT_TRUE(drivingPanel->activeSelf());

  wantDriving = false;
  Step();
  EXPECT_TRUE(onFootPanel->activeSelf());
  EXPECT_FALSE(drivingPanel->activeSelf());
}

TEST_F(GameFixture, AuthoredPlayerReferenceIsKept) {
  Build({.mobile = true});
  GameObject* other = scene().CreateGameObject("Stand-in");
  auto* standIn = other->AddComponent<ThirdPersonController>();
  // Set before the first Step, because the search by type has filled the reference by the end of
  // that frame.
  hud->PlayerCharacter = standIn;
  Step();
  EXPECT_EQ(hud->PlayerCharacter.get(), standIn);
}

TEST_F(GameFixture, PanelsWithoutAPlayerShowTheOnFootSet) {
  Build({.mobile = true});
  DestroyImmediate(playerObject);
  Simulate(0.2f);
  EXPECT_TRUE(onFootPanel->activeSelf());
  EXPECT_FALSE(drivingPanel->activeSelf());
}

}  // namespace vesk::test
