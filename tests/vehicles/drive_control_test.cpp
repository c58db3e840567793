// Getting into and out of the game's own vehicles with the enter button, as a
// player does: the seat hold, the two-frame switch, putting the weapon away,
// stepping out to the left, and what happens when the driver dies.
#include <cmath>

#include "combat/weapon.h"
#include "platform/math/mathf.h"
#include "platform/physics/box_collider.h"
#include "vehicles/vehicle_fixture.h"

namespace vesk::test {
namespace {

// These tests drive the enter key through a scripted input device and count frames, because
// getting in and out is spread over more than one of them. StandInArea brings the player to the
// vehicle's left side, a key press then changes the player, and the vehicle, collider and gravity
// follow a frame later. The leaving test runs the same steps for each vehicle type in its table.
// Build the vehicle first, then stand in its area or enter it, since each step relies on the state
// left by the one before.
class DriveControlTest : public VehicleFixture {
 protected:
  // The spot is given in the vehicle's own space, so it stays on the left whatever its heading.
  // The assertion needs a few frames to have passed, and when it fails it leaves only this helper,
  // not the calling test.
  void StandInArea() {
    playerObject->transform()->SetPosition(vehicle->transform()->TransformPoint({-1.5f, 0.05f, 0}));
    Step(3);
    ASSERT_TRUE(player->ToEnterVehicle);
  }
};

TEST_F(DriveControlTest, PressingEnterOutsideAnyAreaDoesNothing) {
  BuildWithVehicle();
  Step(3);
  // Taken after the first frames, so that settling on the ground is not counted as movement.
  const Vector3 start = playerObject->transform()->position();
  TapKey(KeyCode::F);
  Step(2);
  EXPECT_FALSE(player->IsDriving);
  EXPECT_FALSE(vehicle->IsOn);
  EXPECT_FALSE(collider->isTrigger());
  EXPECT_LT((playerObject->transform()->position() - start).magnitude(), 0.05f);
}

TEST_F(DriveControlTest, EnteringTakesEffectOverTwoFramesAndHoldsTheDriverAtTheSeat) {
  BuildWithVehicle();
  Simulate(0.5f);
  StandInArea();
  // Both flags are raised by hand so that the checks for false below show a change made by getting
  // in.
  player->IsReloading = true;
  player->IsCrouched = true;
  // The key is set directly and followed by one step, which lets the frame of the press be checked
  // apart from the next.
  script.SetKey(KeyCode::F, true);
  Step();
  // The frame of the press: driving, but not seated yet.
  EXPECT_TRUE(player->IsDriving);
  EXPECT_FALSE(player->ToEnterVehicle);
  EXPECT_FALSE(player->IsReloading) << "getting in cancels a reload";
  EXPECT_FALSE(collider->isTrigger());
  EXPECT_TRUE(body->useGravity());
  EXPECT_FALSE(vehicle->IsOn);
  script.SetKey(KeyCode::F, false);
  Step();
  EXPECT_TRUE(collider->isTrigger());
  EXPECT_FALSE(body->useGravity());
  EXPECT_TRUE(vehicle->IsOn);
  EXPECT_FALSE(player->IsCrouched);
  EXPECT_FALSE(player->CanMove);
  EXPECT_TRUE(animator->GetBool("driving"));
  EXPECT_TRUE(animator->GetBool("isgrounded"));
  EXPECT_FALSE(animator->GetBool("crouched"));
  EXPECT_FLOAT_EQ(animator->GetFloat("bodyrotation"), 0.0f);
  EXPECT_LT((playerObject->transform()->position() - vehicle->PlayerLocation->position()).magnitude(), 1e-3f);
  EXPECT_LT(Quaternion::Angle(playerObject->transform()->rotation(), vehicle->PlayerLocation->rotation()),
            0.01f);
}

TEST_F(DriveControlTest, EnteringArmedPutsTheWeaponAwayAndLeavingDoesNotDrawItAgain) {
  BuildWithVehicle();
  Simulate(0.5f);
  StandInArea();
  GameObject* gun = scene().CreateGameObject("Pistol", playerObject->transform());
  Weapon* weapon = gun->AddComponent<Weapon>();
  player->Weapons = {weapon};
  player->WeaponInUse = weapon;
  player->WeaponID = 0;
  player->IsArmed = true;
  player->IsArmedWeight = 1;
  animator->SetLayerWeight(1, 1);
  TapKey(KeyCode::F);
  Step();
  EXPECT_FALSE(gun->activeSelf()) << "put away";
  EXPECT_EQ(player->WeaponInUse.get(), nullptr);
  ASSERT_EQ(player->Weapons.size(), 1u) << "still owned";
  EXPECT_EQ(player->Weapons[0].get(), weapon);
  // An id of -1 goes with no weapon in use, while the list above still holds the pistol.
  EXPECT_EQ(player->WeaponID, -1);
  EXPECT_FALSE(player->IsArmed);
  EXPECT_FLOAT_EQ(player->IsArmedWeight, 0.0f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
  EXPECT_FALSE(animator->GetBool("armed"));
  // This second press gets the player out again; the weapon must stay inactive and unselected.
  TapKey(KeyCode::F);
  Step(2);
  EXPECT_FALSE(player->IsDriving);
  EXPECT_EQ(player->WeaponID, -1);
  EXPECT_FALSE(player->IsArmed);
  EXPECT_FALSE(gun->activeSelf());
}

// The side value is the distance in metres from the vehicle's centre to where the driver is put
// down, and the name becomes the end of the test's name.
struct LeaveCase {
  const char* name;
  VehicleType type;
  float side;
};

class LeavingTest : public DriveControlTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTest, StepsOutOnTheSeatsLeftUprightAndTheVehicleSwitchesOffTheNextFrame) {
  BuildWithVehicle({GetParam().type, {20, 0, 30}, 90});
  Simulate(0.5f);
  EnterVehicle();
  // Turn the seat a little so upright and seat-facing differ.
  vehicle->PlayerLocation->SetLocalRotation(Quaternion::Euler(10, 30, 5));
  // Lets a frame run with the turned seat before its world yaw is read.
  Step();
  const float seatYaw = vehicle->PlayerLocation->eulerAngles().y;
  script.SetKey(KeyCode::F, true);
  Step();
  script.SetKey(KeyCode::F, false);
  EXPECT_FALSE(player->IsDriving);
  EXPECT_TRUE(vehicle->IsOn) << "switched off from the next frame";
  Transform* t = playerObject->transform();
  // DeltaAngle compares across the wrap at 360, so a reading of 359.98 against 0 counts as 0.02
  // degrees off, not 359.98.
  EXPECT_NEAR(Mathf::DeltaAngle(t->eulerAngles().y, seatYaw), 0.0f, 0.05f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, t->eulerAngles().x), 0.0f, 0.05f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, t->eulerAngles().z), 0.0f, 0.05f);
  // The offset runs along the player's own right axis after being set upright, so it is level and
  // follows the seat's yaw, not the vehicle's. For the car that is 1.2 m to the left.
  const Vector3 expected = vehicle->transform()->position() - t->right() * GetParam().side;
  EXPECT_LT((t->position() - expected).magnitude(), 1e-3f);
  Step();
  EXPECT_FALSE(vehicle->IsOn);
  EXPECT_FALSE(collider->isTrigger());
  EXPECT_TRUE(body->useGravity());
  Step(2);
  EXPECT_EQ(player->VehicleInArea.get(), vehicle) << "still standing in its area";
  // Walk out of the area: the vehicle stays off and parks.
  t->SetPosition(vehicle->transform()->position() + Vector3(0, 0, 15));
  Step(5);
  EXPECT_EQ(player->VehicleInArea.get(), nullptr);
  EXPECT_FALSE(vehicle->IsOn);
  for (const auto& w : vehicle->WheelColliders) EXPECT_FLOAT_EQ(w->brakeTorque(), 2000.0f);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, LeavingTest,
                         ::testing::Values(LeaveCase{"Car", VehicleType::Car, 1.2f},
                                           LeaveCase{"Motorcycle", VehicleType::Motorcycle, 0.5f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(DriveControlTest, TheSeatedBodyDoesNotPushTheCarItSitsIn) {
  BuildWithVehicle();
  // A solid limb on the character, like its ragdoll's, inside the cab while driving.
  GameObject* limb = scene().CreateGameObject("Limb", playerObject->transform());
  limb->transform()->SetLocalPosition({0, 0.3f, 0});  // inside the shell once seated
  // A kinematic body is not moved by contacts, so if the limb touched the shell it would be the
  // car that gave way.
  auto* limbBody = limb->AddComponent<Rigidbody>();
  limbBody->SetIsKinematic(true);
  auto* limbBox = limb->AddComponent<BoxCollider>();
  limbBox->SetSize({0.4f, 0.6f, 0.3f});
  limb->SetLayer(2);
  // The limb also overlaps the character's own collider, and this pair must not push each other
  // either.
  Physics::IgnoreCollision(limbBox, collider);
  Simulate(1);
  EnterVehicle();
  const Vector3 start = CarTransform()->position();
  Simulate(2);
  EXPECT_LT((CarTransform()->position() - start).magnitude(), 0.01f);
}

TEST_F(DriveControlTest, ADriverWhoDiesSwitchesTheVehicleOffAndIsPutDownBesideIt) {
  BuildWithVehicle();
  Simulate(0.5f);
  EnterVehicle();
  // The key stays down through the death, so the zero motor torque below shows that the input is
  // no longer followed.
  script.SetKey(KeyCode::W, true);
  Simulate(1);
  player->Health = 0;
  Step(3);
  EXPECT_TRUE(player->IsDead);
  EXPECT_FALSE(player->IsDriving);
  EXPECT_FALSE(vehicle->IsOn) << "the dead driver no longer drives";
  for (const auto& w : vehicle->WheelColliders) {
    EXPECT_FLOAT_EQ(w->motorTorque(), 0.0f);
    EXPECT_FLOAT_EQ(w->brakeTorque(), 2000.0f);
  }
  EXPECT_FALSE(collider->isTrigger());
  // The body lies beside the car, not inside it.
  const Vector3 local = CarTransform()->InverseTransformPoint(playerObject->transform()->position());
  // Measured in the car's space, where negative x is its left, so the check holds wherever the car
  // has driven to.
  EXPECT_LT(local.x, -1.0f);
}

}  // namespace
}  // namespace vesk::test
