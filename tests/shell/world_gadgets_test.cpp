// Doors that slide open near the player, and the timers that destroy,
// deactivate, spawn and hide objects.
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input_device.h"
#include "player/third_person_controller.h"
#include "shell/auto_destroy.h"
#include "shell/auto_disable.h"
#include "shell/auto_instantiate.h"
#include "shell/destroy_after_timer.h"
#include "shell/hide_ui.h"
#include "shell/sci_fi_door.h"
#include "shell_fixture.h"

namespace vesk::test {
namespace {

// Build must come before Run, which needs the player. MovePlayer only stores an x; Run gives it to
// the player before each frame, so a move takes effect at the next Run.
class DoorTest : public ShellFixture {
 protected:
  // The door stands at (10, 0, 5) under a parent turned a quarter to the
  // right, so the leaves' right axis is world −z: they part along z.
  void Build(float playerX) {
    // The quarter turn takes local +x to world −z, so the door's local x of −5 becomes z = 5, and
    // the closed leaves stand at z = 5.5 (left) and z = 4.5 (right).
    GameObject* site = Make("Site");
    site->transform()->SetPosition({10, 0, 0});
    site->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* doorObject = Make("Door", site->transform());
    doorObject->transform()->SetLocalPosition({-5, 0, 0});
    left = Make("Left", doorObject->transform())->transform();
    left->SetLocalPosition({-0.5f, 0, 0});
    right = Make("Right", doorObject->transform())->transform();
    right->SetLocalPosition({0.5f, 0, 0});
    // Taken in world space before the door component exists and before any frame has run, so these
    // are the closed positions.
    leftStart = left->position();
    rightStart = right->position();
    door = doorObject->AddComponent<SciFiDoor>();
    door->LeftDoor = left;
    door->RightDoor = right;
    player = Make("Player")->AddComponent<ThirdPersonController>();
    MovePlayer(playerX);
  }
  void MovePlayer(float x) { playerX_ = x; }
  // The character stands still where the test puts it (its own locomotion
  // has no ground here), placed again before every frame.
  void Run(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      player->transform()->SetPosition({playerX_, 0, 5});
      Step();
    }
  }
  float playerX_ = 0;

  SciFiDoor* door = nullptr;
  Transform* left = nullptr;
  Transform* right = nullptr;
  ThirdPersonController* player = nullptr;
  Vector3 leftStart, rightStart;
};

TEST_F(DoorTest, LeavesPartAlongTheirOwnRightAxisAndEaseOpen) {
  // 4.9 away, just inside the opening distance of 5.
  Build(10 - 4.9f);
  Run();
  // 8 per second at 60 fps: each frame covers 13.3 % of what is left.
  EXPECT_NEAR(right->position().z, rightStart.z - 2 * (8.0f / 60.0f), 1e-4f);
  EXPECT_NEAR(left->position().z, leftStart.z + 2 * (8.0f / 60.0f), 1e-4f);
  EXPECT_NEAR(right->position().x, rightStart.x, 1e-5f);
  // With 0.867 of the gap kept per frame, 121 frames leave about 2 × 0.867^121, far below the
  // tolerance.
  Run(120);
  EXPECT_NEAR(right->position().z, rightStart.z - 2, 1e-3f);
  EXPECT_NEAR(left->position().z, leftStart.z + 2, 1e-3f);
  EXPECT_GE(right->position().z, rightStart.z - 2 - 1e-5f);  // never past the open position
}

TEST_F(DoorTest, APlayerExactlyAtTheOpeningDistanceDoesNotOpenIt) {
  // Whole numbers give a distance of exactly 5 with no rounding, so this pins the comparison as
  // strict.
  Build(10 - 5);
  Run(30);
  EXPECT_EQ(right->position(), rightStart);
  EXPECT_EQ(left->position(), leftStart);
}

TEST_F(DoorTest, WalkingAwayMidwayReversesAtOnceAndClosesFully) {
  Build(10 - 2);
  // Five frames open the leaf by 2 × (1 − 0.867^5), about 1.02: past the 0.5 asserted below, yet
  // short of the full 2.
  Run(5);
  const float opened = right->position().z;
  ASSERT_LT(opened, rightStart.z - 0.5f);
  MovePlayer(10 - 20);
  Run();
  // The right leaf opens toward −z, so a larger z after a single frame means it is already
  // closing.
  EXPECT_GT(right->position().z, opened);
  Run(600);
  EXPECT_EQ(right->position(), rightStart);
  EXPECT_EQ(left->position(), leftStart);
}

TEST_F(DoorTest, SlowMotionSlowsTheDoor) {
  Build(10 - 2);
  // A tenth of the rate, 0.8 per second, covers 1.33 % of 2 in one frame, about 0.027. The scale
  // is set through a static call, not on this world, so it goes back to 1 right after the frame.
  Time::SetTimeScale(0.1f);
  Run();
  Time::SetTimeScale(1);
  EXPECT_NEAR(right->position().z, rightStart.z - 2 * (0.8f / 60.0f), 1e-4f);
}

TEST_F(DoorTest, WithoutAPlayerOrALeafTheDoorStaysPut) {
  // A door with one leaf unset, the player right at it.
  GameObject* d = Make("Door");
  Transform* leaf = Make("Leaf", d->transform())->transform();
  d->AddComponent<SciFiDoor>()->RightDoor = leaf;
  Make("Player")->AddComponent<ThirdPersonController>();
  // A whole door in a scene without a player.
  world.NewScene("NoPlayer");
  GameObject* d2 = Make("Door");
  Transform* left = Make("Left", d2->transform())->transform();
  Transform* right = Make("Right", d2->transform())->transform();
  right->SetLocalPosition({1, 0, 0});
  auto* door2 = d2->AddComponent<SciFiDoor>();
  door2->LeftDoor = left;
  door2->RightDoor = right;
  Step(10);
  // This door is not turned, so its leaves would part along x; unchanged x values show that
  // neither moved.
  EXPECT_EQ(left->position(), Vector3(0, 0, 0));
  EXPECT_EQ(right->position(), Vector3(1, 0, 0));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// RunFor adds half a frame before truncating, so a quotient slightly under a whole number does not
// lose a frame: 3.9 s gives 234.
class TimerTest : public ShellFixture {
 protected:
  /// Runs whole frames until `seconds` of game time have passed.
  void RunFor(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
  // Objects marked for destruction may still be in the scene's list, so they are left out;
  // inactive ones do count.
  size_t CountNamed(const std::string& name) {
    size_t n = 0;
    for (const auto& go : world.activeScene().objects())
      if (!go->IsDestroyPending() && go->name() == name) ++n;
    return n;
  }
};

TEST_F(TimerTest, AutoInstantiateSpawnsOnceOrEverySecondAfterTheFirst) {
  GameObject* crate = Make("Crate");
  crate->SetActive(false);  // the template itself never runs
  GameObject* parent = Make("Spawners");
  parent->transform()->SetPosition({0, 10, 0});
  auto* once = Make("Once", parent->transform())->AddComponent<AutoInstantiate>();
  once->Prefab = crate;
  auto* repeat = Make("Repeat", parent->transform())->AddComponent<AutoInstantiate>();
  repeat->transform()->SetLocalPosition({3, 0, 0});
  repeat->Prefab = crate;
  repeat->Repeat = true;
  // This frame starts the components, so the seconds counted below begin with their timers already
  // running.
  Step();  // start
  std::vector<size_t> counts;
  for (int second = 1; second <= 4; ++second) {
    RunFor(1);
    counts.push_back(CountNamed("Crate(Clone)"));
  }
  // Copies at 2 s (both), then 3 s and 4 s (the repeating one).
  EXPECT_EQ(counts, (std::vector<size_t>{0, 2, 3, 4}));
  for (const auto& go : world.activeScene().objects()) {
    if (go->name() != "Crate(Clone)") continue;
    EXPECT_EQ(go->transform()->parent(), nullptr);
    // The spawners' own local y is 0, so 10 can only come from their world position under the
    // raised parent.
    EXPECT_EQ(go->transform()->position().y, 10);
  }
}

TEST_F(TimerTest, AutoInstantiateWithoutATemplateMakesNothing) {
  Make("Empty")->AddComponent<AutoInstantiate>();
  const size_t before = world.activeScene().objects().size();
  // Runs past the 2 s at which a spawner with a template makes its first copy.
  RunFor(3);
  EXPECT_EQ(world.activeScene().objects().size(), before);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TimerTest, DestroyAfterTimerLeavesTheObjectInactiveInTheSceneAndReactivationDoesNotRearm) {
  GameObject* sign = Make("Sign");
  sign->AddComponent<DestroyAfterTimer>();
  Step();
  // The checks at 3.9 s and 4.1 s bracket the default delay of 4 s.
  RunFor(3.9f);
  EXPECT_TRUE(sign->activeSelf());
  RunFor(0.2f);
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_EQ(CountNamed("Sign"), 1u);
  sign->SetActive(true);
  // Longer than the whole delay, so a timer armed again by the reactivation would have hidden the
  // sign by now.
  RunFor(6);
  EXPECT_TRUE(sign->activeSelf());
}

TEST_F(TimerTest, AutoDisableRunsDisableByNameOnce) {
  GameObject* flare = Make("Flare");
  auto* timer = flare->AddComponent<AutoDisable>();
  timer->SecondsToDisable = 1;
  Step();
  EXPECT_TRUE(timer->IsInvoking("Disable"));
  RunFor(1.05f);
  EXPECT_FALSE(flare->activeSelf());
  flare->SetActive(true);
  // Twice the delay, enough for a repeating or rearmed call to show itself.
  RunFor(2);
  EXPECT_TRUE(flare->activeSelf());
}

TEST_F(TimerTest, AutoDestroyRemovesItsObjectAfterItsTime) {
  GameObject* smoke = Make("Smoke");
  smoke->AddComponent<AutoDestroy>()->SecondsToDestroy = 0.5f;
  Step();
  RunFor(0.4f);
  EXPECT_EQ(CountNamed("Smoke"), 1u);
  // Now 0.6 s in, past the 0.5 s set above; the check before it was at 0.4 s.
  RunFor(0.2f);
  EXPECT_EQ(CountNamed("Smoke"), 0u);
}

TEST_F(TimerTest, TabTogglesTheTargetOncePerPress) {
  auto& device = *world.GetSubsystem<InputSystem>()->scripted();
  GameObject* panel = Make("Help");
  GameObject* hidden = Make("HiddenParent");
  hidden->SetActive(false);
  GameObject* inner = Make("Inner", hidden->transform());
  // The toggle sits on an object of its own, so hiding the panel does not deactivate the component
  // that must show it again.
  auto* hide = Make("Toggle")->AddComponent<HideUI>();
  hide->target = panel;
  auto* hideInner = Make("ToggleInner")->AddComponent<HideUI>();
  hideInner->target = inner;
  Step();
  device.SetKey(KeyCode::Tab, true);
  // An even number of held frames: a toggle on every frame would end with the panel active and
  // fail the check below.
  Step(30);
  EXPECT_FALSE(panel->activeSelf());
  // Its own flag flips, whatever its parent shows.
  EXPECT_FALSE(inner->activeSelf());
  // The key must be seen up for a frame before the second press can count as a new one.
  device.SetKey(KeyCode::Tab, false);
  Step();
  device.SetKey(KeyCode::Tab, true);
  Step();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(inner->activeSelf());
}

}  // namespace
}  // namespace vesk::test
