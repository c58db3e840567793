// The helicopter: its flight by forces (climb, hover, landing, tilt and turn,
// nothing while switched off), and boarding and leaving it through the
// trigger at its door.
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

class HelicopterTest : public WorldFixture {
 protected:
  HelicopterTest() {
    world.NewScene("Airfield");
    Time::SetFixedDeltaTime(0.02f);
    Time::SetTimeScale(1);
    GameObject* ground = Make("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    heliObject = Make("Helicopter");
    heliObject->transform()->SetPosition({10, 0.6f, 0});
    body = heliObject->AddComponent<Rigidbody>();
    body->SetMass(1500);
    auto* hull = heliObject->AddComponent<BoxCollider>();
    hull->SetSize({2, 1.2f, 5});
    heli = heliObject->AddComponent<HelicopterController>();
    heli->CollectiveAxis = heli->PitchAxis = heli->RollAxis = heli->YawAxis = "";
    heli->SkidHeight = 0.6f;
    heli->SetEnabled(false);
  }

  void Fly(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
  float Height() const { return heliObject->transform()->position().y; }

  LogCapture log;
  GameObject* heliObject = nullptr;
  Rigidbody* body = nullptr;
  HelicopterController* heli = nullptr;
};

TEST_F(HelicopterTest, FullCollectiveClimbsAtItsRateAndNeutralHoldsTheHeight) {
  Step(30);
  EXPECT_TRUE(heli->IsOnGround());
  heli->SetEnabled(true);
  heli->SetTouchInput(HeliControl::Collective, 1);
  Fly(4);
  EXPECT_FALSE(heli->IsOnGround());
  const float climb = body->velocity().y;
  EXPECT_NEAR(climb, heli->MaxClimbRate, 0.3f);
  std::printf("climb rate at full collective: %.2f m/s\n", static_cast<double>(climb));
  heli->SetTouchInput(HeliControl::Collective, 0);
  Fly(2);  // settles on the height it was let go at
  const float held = Height();
  float lo = held, hi = held;
  for (int i = 0; i < 600; ++i) {
    Step();
    lo = std::min(lo, Height());
    hi = std::max(hi, Height());
  }
  EXPECT_LT(hi - held, 0.3f);
  EXPECT_LT(held - lo, 0.3f);
  std::printf("hover over 10 s: %.3f .. %.3f m around %.2f m\n", static_cast<double>(lo - held),
              static_cast<double>(hi - held), static_cast<double>(held));
}

TEST_F(HelicopterTest, ALandingFromTwentyMetresSettlesWithoutBouncing) {
  heli->SetEnabled(true);
  heli->SetTouchInput(HeliControl::Collective, 1);
  while (Height() < 20) Step();
  heli->SetTouchInput(HeliControl::Collective, -1);
  int frames = 0;
  while (!heli->IsOnGround() && frames < 60 * 30) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(heli->IsOnGround());
  const float touchdown = Height();
  float highest = touchdown;
  for (int i = 0; i < 180; ++i) {
    Step();
    highest = std::max(highest, Height());
    EXPECT_TRUE(heli->IsOnGround()) << i;
  }
  EXPECT_LT(highest - touchdown, 0.02f);
  std::printf("landing from 20 m: %.1f s, rose %.3f m after touchdown\n", static_cast<double>(frames * kDt),
              static_cast<double>(highest - touchdown));
}

TEST_F(HelicopterTest, CyclicFliesAlongItsOwnHeadingAndYawTurnsItRight) {
  heliObject->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // nose toward +x
  heli->SetEnabled(true);
  heli->SetTouchInput(HeliControl::Collective, 1);
  Fly(2);
  heli->SetTouchInput(HeliControl::Collective, 0);
  heli->SetTouchInput(HeliControl::Pitch, 1);
  const Vector3 start = heliObject->transform()->position();
  Fly(3);
  const Vector3 moved = heliObject->transform()->position() - start;
  EXPECT_GT(moved.x, 5);
  EXPECT_LT(std::fabs(moved.z), 0.5f);
  heli->SetTouchInput(HeliControl::Pitch, 0);
  heli->SetTouchInput(HeliControl::Yaw, 1);
  const float yaw = heliObject->transform()->eulerAngles().y;
  Fly(1);
  const float turned = Mathf::DeltaAngle(yaw, heliObject->transform()->eulerAngles().y);
  EXPECT_GT(turned, 40);
  EXPECT_LT(turned, 80);
}

// Roll right banks right: the right side dips, and the helicopter slides toward its right, about
// its own heading (nose toward +x, so its right is world −z); roll left mirrors it.
TEST_F(HelicopterTest, RollRightBanksRightAndSlidesRightRollLeftMirrorsIt) {
  for (float input : {1.0f, -1.0f}) {
    SCOPED_TRACE(input);
    heliObject->transform()->SetPositionAndRotation({10, 0.6f, 0}, Quaternion::Euler(0, 90, 0));
    body->SetPosition({10, 0.6f, 0});
    body->SetRotation(Quaternion::Euler(0, 90, 0));
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);
    heli->SetEnabled(true);
    heli->SetTouchInput(HeliControl::Roll, 0);
    heli->SetTouchInput(HeliControl::Collective, 1);
    Fly(2);
    heli->SetTouchInput(HeliControl::Collective, 0);
    const Vector3 right = heliObject->transform()->right();
    ASSERT_LT(right.z, -0.99f);
    heli->SetTouchInput(HeliControl::Roll, input);
    const Vector3 start = heliObject->transform()->position();
    Fly(1);
    // The right side is below the left by the bank: right().y < 0 when banking right.
    EXPECT_LT(heliObject->transform()->right().y * input, -0.2f);
    Fly(1);
    const float sideways = Vector3::Dot(heliObject->transform()->position() - start, right);
    EXPECT_GT(sideways * input, 1.0f);
    EXPECT_LT(std::fabs(heliObject->transform()->position().x - start.x), 0.5f);  // no drift along the nose
    heli->SetTouchInput(HeliControl::Roll, 0);
  }
}

TEST_F(HelicopterTest, SwitchedOffItFliesNotAtAll) {
  heli->SetEnabled(true);
  heli->SetTouchInput(HeliControl::Collective, 1);
  Fly(2);
  heli->SetEnabled(false);
  const float before = body->velocity().y;
  Fly(1);
  EXPECT_NEAR(body->velocity().y - before, -9.81f, 0.3f);  // falling freely
}

class BoardingTest : public HelicopterTest {
 protected:
  BoardingTest() {
    door = Make("Door Trigger", heliObject->transform());
    door->transform()->SetLocalPosition({-2, 0.4f, 0});
    auto* volume = door->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetSize({2, 2, 3});
    exitSpot = Make("Exit Spot", heliObject->transform());
    exitSpot->transform()->SetLocalPosition({-2.5f, -0.6f, 0});
    hud = Make("HUD");
    boardButton = Make("Board Button", Make("Board", hud->transform())->transform());
    rig = Make("Camera Rig");
    heliUi = Make("Helicopter UI");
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
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    if (withController) go->AddComponent<ThirdPersonController>();
    return go;
  }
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
  EXPECT_FALSE(trigger->isStayTrigger);
  Step(2);  // one physics step
  EXPECT_TRUE(boardButton->activeInHierarchy()) << "the exit lies beside the door";
}

TEST_F(BoardingTest, BoardingHidesTheCharacterInTheHelicoptersPoseAndSwapsHudAndCamera) {
  heliObject->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  Step(3);
  player->transform()->SetRotation(Quaternion::Euler(0, -70, 0));
  player->transform()->SetLocalScale({1.3f, 0.8f, 1.1f});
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
  heli->SetTouchInput(HeliControl::Yaw, 1);
  Fly(1);
  heli->SetTouchInput(HeliControl::Yaw, 0);
  ASSERT_FALSE(heli->IsOnGround());
  trigger->ExitHeli();
  EXPECT_TRUE(heli->enabled());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_TRUE(heliUi->activeSelf());

  heli->SetTouchInput(HeliControl::Collective, -1);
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
