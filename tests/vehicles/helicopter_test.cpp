// Boarding the helicopter and leaving it through the trigger at its door, and
// the Board button shown only there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/heli/heli_fixture.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/math/mathf.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_controller.h"
#include "support/world_fixture.h"
#include "vehicles/helicopter_board_button.h"
#include "vehicles/helicopter_trigger_enter.h"

namespace vesk::test {
namespace {

// Seats a tagged character in a helicopter through a trigger box at its door, lets it out again,
// and checks what the world looks like after each move. The constructor builds the door, exit
// spot, HUD, cameras and character and wires them into one HelicopterTriggerEnter, which the tests
// call directly as the button would. WalkTo places a character and steps the world, so that the
// trigger's isStayTrigger is fresh before ToEnterHeli reads it. ExitHeli depends on the helicopter
// standing on the ground, so the tests that leave it check IsOnGround first.
class BoardingTest : public HelicopterTest {
 protected:
  BoardingTest() {
    door = Make("Door Trigger", heliObject->transform());
    door->transform()->SetLocalPosition({-2, 0.4f, 0});
    auto* volume = door->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetSize({2, 2, 3});
    // A child of the helicopter, so it moves with it. It lies 0.5 to the side of the door's
    // centre, inside the trigger's half width of 1, so a character put down here is at the door
    // again.
    exitSpot = Make("Exit Spot", heliObject->transform());
    exitSpot->transform()->SetLocalPosition({-2.5f, -0.6f, 0});
    hud = Make("HUD");
    boardButton = Make("Board Button", Make("Board", hud->transform())->transform());
    rig = Make("Camera Rig");
    heliUi = Make("Helicopter UI");
    // The world starts in its on-foot state: HUD and rig on, helicopter UI and camera off.
    // Boarding must flip all four and leaving must flip them back.
    heliUi->SetActive(false);
    heliCam = Make("Helicopter Camera");
    heliCam->SetActive(false);
    trigger = door->AddComponent<HelicopterTriggerEnter>();
    trigger->GameManagerUI = hud;
    trigger->TpsCamera = rig;
    trigger->HelicopterUI = heliUi;
    trigger->HelicopterCamera = heliCam;
    trigger->HeliCon = heli;
    trigger->ExitHeliPos = exitSpot->transform();
    // The component sits on the button's parent, not on the button it switches, so hiding the
    // button does not switch off the object that has to show it again.
    auto* shows = boardButton->transform()->parent()->gameObject()->AddComponent<HelicopterBoardButton>();
    shows->Trigger = trigger;
    shows->Button = boardButton;
    player = MakeCharacter("Player", true, true);
    player->transform()->SetPosition({0, 0, 30});
    Step(30);
  }
  GameObject* MakeCharacter(const std::string& name, bool tagged, bool withController) {
    GameObject* go = Make(name);
    if (tagged) go->SetTag("Player");
    go->AddComponent<Rigidbody>()->SetMass(70);
    go->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    // Half the height of 1.8, which puts the capsule's bottom at the object's origin: positions
    // given to WalkTo are those of the feet.
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    if (withController) go->AddComponent<ThirdPersonController>();
    return go;
  }
  // Moves the character at once rather than walking it. Transform and body get the same position
  // so that neither pulls the other back, and the three steps include a physics step in which the
  // trigger can notice the change.
  void WalkTo(GameObject* who, Vector3 where) {
    who->transform()->SetPosition(where);
    who->GetComponent<Rigidbody>()->SetPosition(where);
    Step(3);
  }

  GameObject* door = nullptr;
  GameObject* exitSpot = nullptr;
  GameObject* hud = nullptr;
  GameObject* boardButton = nullptr;
  GameObject* rig = nullptr;
  GameObject* heliUi = nullptr;
  GameObject* heliCam = nullptr;
  GameObject* player = nullptr;
  HelicopterTriggerEnter* trigger = nullptr;
};

TEST_F(BoardingTest, TheEnterControlAwayFromTheDoorDoesNothing) {
  trigger->ToEnterHeli();
  EXPECT_FALSE(heli->enabled());
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_EQ(player->transform()->parent(), nullptr);
}

TEST_F(BoardingTest, OnlyATaggedCharacterIsSeenAtTheDoor) {
  // Each of these two lacks one half of what the trigger asks for: the first has the tag but no
  // controller, the second a controller but no tag. Both then stand in the door's volume together,
  // so accepting either would set the flag.
  GameObject* taggedCrate = MakeCharacter("Tagged", true, false);
  GameObject* untaggedCharacter = MakeCharacter("Untagged", false, true);
  WalkTo(taggedCrate, {8, 0, 0});
  WalkTo(untaggedCharacter, {8, 0, 0.5f});
  EXPECT_FALSE(trigger->isStayTrigger);
  WalkTo(player, {8, 0, -0.8f});
  EXPECT_TRUE(trigger->isStayTrigger);
  EXPECT_EQ(trigger->player(), player);
  WalkTo(player, {0, 0, 30});
  EXPECT_FALSE(trigger->isStayTrigger);
  EXPECT_EQ(trigger->player(), player);  // kept after walking away
}

// The Board button is there only while pressing it would board: it comes with the step that sees
// the character at the door and goes when it walks away; after leaving the helicopter it is back
// with the next step at the door.
TEST_F(BoardingTest, TheBoardButtonShowsOnlyWhileTheCharacterStandsAtTheDoor) {
  EXPECT_FALSE(boardButton->activeSelf()) << "far from the helicopter";
  WalkTo(player, {8, 0, -0.8f});
  EXPECT_TRUE(boardButton->activeSelf());
  WalkTo(player, {8, 0, 6});
  EXPECT_FALSE(boardButton->activeSelf()) << "a few steps past the door";
  WalkTo(player, {8, 0, -0.8f});
  trigger->ToEnterHeli();
  Step(30);
  EXPECT_FALSE(boardButton->activeInHierarchy()) << "hidden with the HUD in flight";
  ASSERT_TRUE(heli->IsOnGround());
  trigger->ExitHeli();
  // Cleared by ExitHeli itself, before any step has run. The button therefore needs a new sighting
  // at the door, which the next physics step gives.
  EXPECT_FALSE(trigger->isStayTrigger);
  Step(2);  // one physics step
  EXPECT_TRUE(boardButton->activeInHierarchy()) << "the exit lies beside the door";
}

TEST_F(BoardingTest, BoardingHidesTheCharacterInTheHelicoptersPoseAndSwapsHudAndCamera) {
  heliObject->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  Step(3);
  // Heading and scale are chosen to differ from the door's, so the checks below fail if boarding
  // keeps the character's own pose: -70° against 30° is 100° apart.
  player->transform()->SetRotation(Quaternion::Euler(0, -70, 0));
  player->transform()->SetLocalScale({1.3f, 0.8f, 1.1f});
  // Lowered by 0.9 because the origin is at the feet, which brings the capsule's middle near the
  // centre of the turned trigger.
  WalkTo(player, door->transform()->position() + Vector3(0, -0.9f, 0));
  ASSERT_TRUE(trigger->isStayTrigger);
  trigger->ToEnterHeli();
  EXPECT_TRUE(heli->enabled());
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_TRUE(heliUi->activeSelf());
  EXPECT_TRUE(heliCam->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_EQ(player->transform()->parent(), door->transform());
  EXPECT_EQ(player->transform()->localRotation(), Quaternion::identity());
  EXPECT_LT(Vector3::Angle(player->transform()->forward(), door->transform()->forward()), 0.05f);
  EXPECT_LT(Vector3::Angle(player->transform()->up(), door->transform()->up()), 0.05f);
  EXPECT_EQ(player->transform()->localScale(), Vector3::one);
}

TEST_F(BoardingTest, LeavingIsRefusedInTheAirAndOnTheGroundPutsTheCharacterUprightAtTheExit) {
  WalkTo(player, {8, 0, -0.8f});
  trigger->ToEnterHeli();
  heli->SetTouchInput(HeliControl::Collective, 1);
  Fly(2);
  heli->SetTouchInput(HeliControl::Collective, 0);
  // Turning in the air gives the helicopter a new heading, so the identity rotation expected after
  // leaving cannot simply be the helicopter's own.
  heli->SetTouchInput(HeliControl::Yaw, 1);
  Fly(1);
  heli->SetTouchInput(HeliControl::Yaw, 0);
  ASSERT_FALSE(heli->IsOnGround());
  trigger->ExitHeli();
  EXPECT_TRUE(heli->enabled());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_TRUE(heliUi->activeSelf());

  heli->SetTouchInput(HeliControl::Collective, -1);
  // Ends at touchdown, or after 1200 steps if the helicopter never lands, in which case the
  // assertion below stops the test.
  for (int i = 0; i < 60 * 20 && !heli->IsOnGround(); ++i) Step();
  ASSERT_TRUE(heli->IsOnGround());
  heli->SetTouchInput(HeliControl::Collective, 0);
  const Vector3 exit = exitSpot->transform()->position();  // travelled with the helicopter
  trigger->ExitHeli();
  EXPECT_FALSE(heli->enabled());
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_TRUE(rig->activeSelf());
  EXPECT_FALSE(heliUi->activeSelf());
  EXPECT_FALSE(heliCam->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_EQ(player->transform()->parent(), nullptr);
  // Compared before another step runs, since physics may settle the character afterwards. The
  // later check leaves out height for that reason.
  EXPECT_NEAR(Vector3::Distance(player->transform()->position(), exit), 0, 1e-4f);
  EXPECT_EQ(player->transform()->rotation(), Quaternion::identity());
  EXPECT_EQ(player->transform()->localScale(), Vector3::one);
  EXPECT_FALSE(trigger->isStayTrigger);
  Step(60);
  EXPECT_FALSE(heli->enabled());  // switched off until the next boarding
  // Standing beside the helicopter, not flung away by it.
  EXPECT_NEAR(player->transform()->position().x, exit.x, 0.05f);
  EXPECT_NEAR(player->transform()->position().z, exit.z, 0.05f);
}

}  // namespace
}  // namespace vesk::test
