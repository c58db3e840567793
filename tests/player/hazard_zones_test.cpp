// The character's contact handlers: vehicle entry areas, dead zones (trigger
// and solid) and ragdoll zones, and the start of the death road they open.
#include <string>

#include "hazard_fixture.h"
#include "platform/core/log.h"
#include "vehicles/vehicle.h"

namespace vesk::test {

// Common ground for the contact tests: the plain character without a ragdoll controller, already
// stepped once, plus a log capture whose counts show how often a handler fired. Tests place a zone
// away from the character and then move it in, so that contact begins at a known moment.
class HazardZoneTest : public HazardFixture {
 protected:
  void SetUp() override {
    Build();
    Step();
  }
  /// Puts the character at `p` (its body follows at the next step).
  void MoveTo(Vector3 p) {
    playerObject->transform()->SetPosition(p);
    // Clearing the velocity keeps speed gained at the old place, such as from a fall, from
    // carrying over to the new one.
    body->SetVelocity(Vector3::zero);
  }
  // Being a member, it is constructed before SetUp runs, so messages logged while the scene is
  // built are counted too.
  LogCapture log;
};

// ---- dead zones ----

TEST_F(HazardZoneTest, TriggerDeadZoneKillsOnceOnEntryAndTheDeathCheckLatches) {
  // The box spans x 4 to 6 and the character starts at x = 0, so the health check below proves
  // that the zone does nothing until it is entered.
  Zone("Pit", "DeadZone", {5, 1, 0}, {2, 2, 2}, true);
  Step();
  ASSERT_FLOAT_EQ(player->Health, 100);
  MoveTo({5, 0, 0});
  ASSERT_TRUE(StepUntil([&] { return player->Health <= 0; }, 0.5f));
  EXPECT_EQ(log.Count("Killed by Dead Zone"), 1);
  // The zone only empties the health; the next input step's death check latches the death.
  Step();
  EXPECT_TRUE(player->IsDead);
  // Standing inside afterwards does nothing more.
  Simulate(2);
  // Still one message after two more seconds inside: the kill belongs to the entry and is not
  // repeated for each step of overlap.
  EXPECT_EQ(log.Count("Killed by Dead Zone"), 1);
  EXPECT_TRUE(player->IsDead);
  EXPECT_FLOAT_EQ(player->Health, 0);
}

TEST_F(HazardZoneTest, SolidDeadZoneKillsOnFirstContactOnly) {
  // A block to land on: the character is dropped onto its top face.
  Zone("Spikes", "DeadZone", {5, 0.5f, 0}, {2, 1, 2}, false);
  // The block's top face is at y = 0.5 + 1/2 = 1, so the character falls 0.3 onto it and the
  // contact comes from a real landing.
  MoveTo({5, 1.3f, 0});
  ASSERT_TRUE(StepUntil([&] { return player->Health <= 0; }, 2));
  Simulate(3);
  EXPECT_EQ(log.Count("Killed by Dead Zone"), 1);
  EXPECT_TRUE(player->IsDead);
}

// The boxes have the same sizes and heights as in the dead zone tests and differ in tag, so an
// effect seen here could not be put down to the tag.
TEST_F(HazardZoneTest, UntaggedVolumesAndSolidsChangeNothing) {
  Zone("Box", "Untagged", {5, 1, 0}, {2, 2, 2}, true);
  Zone("Block", "Untagged", {-5, 0.5f, 0}, {2, 1, 2}, false);
  MoveTo({5, 0, 0});
  Simulate(0.5f);
  MoveTo({-5, 1.3f, 0});
  Simulate(1);
  EXPECT_FLOAT_EQ(player->Health, 100);
  EXPECT_FALSE(player->ToEnterVehicle);
  // No entry of any kind is allowed, which also catches a handler that logs without changing the
  // character.
  EXPECT_EQ(log.entries().size(), 0u);
}

// ---- ragdoll zones ----

struct RagdollZoneCase {
  const char* name;
  bool trigger;
  Vector3 zonePosition, zoneSize, enterAt;
};

// Derives from HazardFixture directly, so no character is built in SetUp; the test builds a fresh
// one for each of its two passes.
class RagdollZoneTest : public HazardFixture, public ::testing::WithParamInterface<RagdollZoneCase> {};

TEST_P(RagdollZoneTest, KnocksDownWithoutHurtingAndNeedsARagdollController) {
  const RagdollZoneCase c = GetParam();
  for (bool withRagdoll : {true, false}) {
    SCOPED_TRACE(withRagdoll ? "with a ragdoll controller" : "without one");
    world.NewScene("Zone");
    // The pointer would otherwise still refer to the previous scene's component, as Build alone
    // does not set it.
    ragdoll = nullptr;
    if (withRagdoll)
      BuildRagdollPlayer();
    else
      Build();
    Zone("Knock", "RagdollZone", c.zonePosition, c.zoneSize, c.trigger);
    Step();
    // Created after the scene has been built and stepped, so only messages from entering the zone
    // onwards are counted.
    LogCapture log;
    playerObject->transform()->SetPosition(c.enterAt);
    // One second is enough to fall onto the solid zone and stays below the 3 s default of
    // TimeToGetUp, so the character is still expected to be down.
    Simulate(1);
    EXPECT_FLOAT_EQ(player->Health, 100);
    EXPECT_FALSE(player->IsDead);
    EXPECT_EQ(log.Count("Ragdolled"), withRagdoll ? 1 : 0);
    if (withRagdoll) {
      EXPECT_EQ(ragdoll->State, RagdollState::Ragdolled);
      EXPECT_TRUE(ragdoll->RagdollEnabled);
      EXPECT_TRUE(player->DisableAllMove);
    } else {
      EXPECT_FALSE(player->DisableAllMove);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, RagdollZoneTest,
                         ::testing::Values(RagdollZoneCase{"Trigger", true, {5, 1, 0}, {2, 2, 2}, {5, 0, 0}},
                                           RagdollZoneCase{
                                               "Solid", false, {5, 0.5f, 0}, {2, 1, 2}, {5, 1.3f, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- vehicle areas ----

class VehicleAreaTest : public HazardZoneTest {
 protected:
  /// A car object with a Vehicle and, below it, its tagged entry trigger at x = 5.
  Vehicle* Car(bool withVehicle) {
    GameObject* car = scene().CreateGameObject("Car");
    car->transform()->SetPosition({5, 0, 0});
    Vehicle* vehicle = withVehicle ? car->AddComponent<Vehicle>() : nullptr;
    GameObject* area = scene().CreateGameObject("Area", car->transform());
    // The tag and trigger sit on the child while the Vehicle is on the parent, so the handler has
    // to look beyond the touched object to find it.
    area->SetTag("VehicleArea");
    // Relative to the car this puts the centre at (5, 1, 0), so the trigger covers x 3.5 to 6.5
    // and y 0 to 2, clear of the character at the origin.
    area->transform()->SetLocalPosition({0, 1, 0});
    auto* box = area->AddComponent<BoxCollider>();
    box->SetSize({3, 2, 3});
    box->SetIsTrigger(true);
    // The trigger exists for a frame with the character outside, so the later move counts as an
    // entry.
    Step();
    return vehicle;
  }
};

TEST_F(VehicleAreaTest, EnteringNamesTheVehicleAndLeavingForgetsIt) {
  Vehicle* vehicle = Car(true);
  MoveTo({5, 0, 0});
  Simulate(0.2f);
  EXPECT_TRUE(player->ToEnterVehicle);
  EXPECT_EQ(player->VehicleInArea.get(), vehicle);
  MoveTo({-5, 0, 0});
  Simulate(0.2f);
  EXPECT_FALSE(player->ToEnterVehicle);
  EXPECT_EQ(player->VehicleInArea.get(), nullptr);
  EXPECT_FLOAT_EQ(player->Health, 100);
}

// The offer to enter hangs on the area's tag alone, so code acting on ToEnterVehicle must allow
// for a null VehicleInArea.
TEST_F(VehicleAreaTest, AnAreaWithoutAVehicleStillOffersEntry) {
  Car(false);
  MoveTo({5, 0, 0});
  Simulate(0.2f);
  EXPECT_TRUE(player->ToEnterVehicle);
  EXPECT_EQ(player->VehicleInArea.get(), nullptr);
}

TEST_F(VehicleAreaTest, WhileDrivingAreasChangeNothing) {
  Vehicle* vehicle = Car(true);
  MoveTo({5, 0, 0});
  Simulate(0.2f);
  ASSERT_EQ(player->VehicleInArea.get(), vehicle);
  // Set while inside the area, so the exit that follows happens during the drive and must leave
  // both the flag and the vehicle as they were.
  player->IsDriving = true;
  MoveTo({-5, 0, 0});
  Simulate(0.2f);
  EXPECT_EQ(player->VehicleInArea.get(), vehicle);
  EXPECT_TRUE(player->ToEnterVehicle);

  // Driving into another area does not switch the vehicle either.
  GameObject* other = scene().CreateGameObject("Other");
  Vehicle* otherVehicle = other->AddComponent<Vehicle>();
  other->SetTag("VehicleArea");
  // This trigger spans z 6.5 to 9.5, well apart from the first area, which ends at z = 1.5, so the
  // two cannot overlap.
  other->transform()->SetPosition({0, 1, 8});
  auto* box = other->AddComponent<BoxCollider>();
  box->SetSize({3, 2, 3});
  box->SetIsTrigger(true);
  MoveTo({0, 0, 8});
  Simulate(0.2f);
  EXPECT_EQ(player->VehicleInArea.get(), vehicle);
  EXPECT_NE(player->VehicleInArea.get(), otherVehicle);
}

TEST_F(HazardFixture, KnockDownWhileDrivingStopsTheDrive) {
  BuildRagdollPlayer();
  Step();
  player->IsDriving = true;
  // The state is written directly, without a zone or contact, to show that the character reacts to
  // the ragdoll's state itself within one step.
  ragdoll->State = RagdollState::Ragdolled;
  Step();
  EXPECT_FALSE(player->IsDriving);
  EXPECT_TRUE(player->DisableAllMove);
}

}  // namespace vesk::test
