// The vehicle's driving step as a player sees it: what the stick, the jump and
// brake buttons do to the wheels, the speed limit, steering, the motorcycle
// lean, air righting and control, and the crash that kills the driver.
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/physics/box_collider.h"
#include "support/math_expect.h"
#include "vehicles/vehicle_fixture.h"

namespace vesk::test {
namespace {

// Drives a vehicle with scripted input and compares wheel torques, steering angles, velocity and
// pose with worked-out values. Drive and Ride build a vehicle, let it settle and seat the player;
// tests of parked or falling vehicles call BuildWithVehicle alone. Input is read in a frame's own
// work and reaches the wheels in the next physics step, so most exact checks wait two steps after
// a change. The parameterised suites run one scenario over a table holding both the input and the
// expected result.
class VehicleDrivingTest : public VehicleFixture {
 protected:
  void Drive() {
    BuildWithVehicle();
    Simulate(0.5f);
    EnterVehicle();
  }
  void ExpectEveryWheel(float motor, float brake) {
    for (const auto& w : vehicle->WheelColliders) {
      EXPECT_FLOAT_EQ(w->motorTorque(), motor);
      EXPECT_FLOAT_EQ(w->brakeTorque(), brake);
    }
  }
};

// The parked brake is 2000 per wheel against 8000 for the brake button. W and D are held for a
// whole second so that the smoothed input has certainly risen, which shows that it is ignored
// rather than absent.
TEST_F(VehicleDrivingTest, NobodyDrivingHoldsEveryWheelWithAQuarterOfTheBrakeAndIgnoresTheStick) {
  BuildWithVehicle();
  script.SetKey(KeyCode::W, true);
  script.SetKey(KeyCode::D, true);
  Simulate(1);
  EXPECT_FALSE(vehicle->IsOn);
  EXPECT_GT(vehicle->_vertical, 0.5f) << "the input is read even while parked";
  ExpectEveryWheel(0, 2000);
  for (const auto& w : vehicle->WheelColliders) EXPECT_FLOAT_EQ(w->steerAngle(), 0);
}

// The expected brake is 200 × (1 − |throttle|) per wheel, so half throttle gives 100 in either
// direction.
struct ThrottleCase {
  const char* name;
  float throttle;
  float brake;
};

class FrictionBrakeTest : public VehicleDrivingTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(FrictionBrakeTest, FallsLinearlyFromZeroThrottleToFull) {
  Drive();
  // Starts from a throttle that would give a brake of 140, a value no case expects, so a brake
  // left over from before cannot pass.
  script.SetAxis("Vertical", 0.3f);
  Step();
  script.SetAxis("Vertical", GetParam().throttle);
  Step(2);  // read in one frame's per-frame work, applied in the next frame's physics step
  for (const auto& w : vehicle->WheelColliders) EXPECT_FLOAT_EQ(w->brakeTorque(), GetParam().brake);
}

INSTANTIATE_TEST_SUITE_P(Throttles, FrictionBrakeTest,
                         ::testing::Values(ThrottleCase{"Full", 1.0f, 0.0f},
                                           ThrottleCase{"Half", 0.5f, 100.0f},
                                           ThrottleCase{"HalfReverse", -0.5f, 100.0f},
                                           ThrottleCase{"Zero", 0.0f, 200.0f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(VehicleDrivingTest, JumpDrivesAtFullThrottleWhateverTheStickSays) {
  Drive();
  // S alone would ask for reverse. Jump overrides it, so the throttle is 1 and each wheel gets 1 ×
  // 2000.
  script.SetKey(KeyCode::S, true);
  script.SetButton("Jump", true);
  Step(2);
  EXPECT_FLOAT_EQ(vehicle->_vertical, 1.0f);
  ExpectEveryWheel(2000, 0);
}

TEST_F(VehicleDrivingTest, BrakingKeepsTheThrottlesMotorTorque) {
  Drive();
  script.SetAxis("Vertical", 0.5f);
  script.SetKey(KeyCode::E, true);  // next-weapon button
  Step(2);
  // Half throttle still gives 0.5 × 2000 = 1000. The brake is exactly 8000, so the friction brake
  // of 100 is replaced and not added.
  ExpectEveryWheel(1000, 8000);
  script.SetKey(KeyCode::E, false);
  script.SetKey(KeyCode::Space, true);  // Space brakes too (and, as the jump button, drives flat out)
  Step(2);
  ExpectEveryWheel(2000, 8000);
}

TEST_F(VehicleDrivingTest, NoThrottleTakesTheDriveOffTheAxleAndLeavesTheFrictionBrake) {
  Drive();
  // Gives the wheels 0.7 × 2000 = 1400 first. The torque stays on a wheel until it is written
  // again, so letting go has to write a zero.
  script.SetAxis("Vertical", 0.7f);
  Step(2);
  script.SetAxis("Vertical", 0.0f);
  Step(3);
  ExpectEveryWheel(0, 200);
  // Space (brake and full throttle at once) let go: no drive is left either.
  script.SetKey(KeyCode::Space, true);
  Step(2);
  ExpectEveryWheel(2000, 8000);
  script.SetKey(KeyCode::Space, false);
  Step(2);
  ExpectEveryWheel(0, 200);
}

TEST_F(VehicleDrivingTest, SpeedAboveTheLimitIsCutToItInOneStepInAllThreeAxes) {
  // High above the ground, so no wheel contact disturbs the velocity.
  BuildWithVehicle({VehicleType::Car, {20, 30, 30}, 90});
  Step();
  // Has a share in each axis, upward included. At 70 m/s the cut to 60 leaves about (28.8, 36,
  // -38.4), and gravity then takes the middle value to about 35.8.
  const Vector3 direction = Vector3(0.48f, 0.6f, -0.64f).normalized();
  CarBody()->SetVelocity(direction * 70.0f);
  Step();
  const Vector3 v = CarBody()->velocity();
  // One step of gravity (0.2 m/s down) follows the cut.
  const Vector3 expected = direction * 60.0f + Vector3(0, -9.81f * dt, 0);
  ExpectNear(v, expected, 0.02f);
}

struct SteerCase {
  const char* name;
  float input;
  float rate;  // t of one step's easing
};

class SteeringTest : public VehicleDrivingTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteeringTest, FrontWheelsEaseTowardTheInputsAngleAndSmallInputsReturnFourTimesFaster) {
  Drive();
  // Full lock first, so each case starts near 45° and has a distance to ease over.
  script.SetAxis("Horizontal", 1.0f);
  Simulate(2);
  ASSERT_NEAR(Wheel(0)->steerAngle(), 45.0f, 0.5f);
  script.SetAxis("Horizontal", GetParam().input);
  // Uses up the frame in which the new input is only read. The angle sampled after it and the one
  // a step later are then a single easing apart: from 40° toward 0 at a rate of 0.4 it would go to
  // 24°.
  Step();
  const float before = Wheel(0)->steerAngle();
  Step();
  const float target = 45.0f * GetParam().input;
  const float expected = before + (target - before) * GetParam().rate;
  EXPECT_NEAR(Wheel(0)->steerAngle(), expected, 1e-3f);
  EXPECT_NEAR(Wheel(1)->steerAngle(), expected, 1e-3f);
  EXPECT_FLOAT_EQ(Wheel(2)->steerAngle(), 0.0f);
  EXPECT_FLOAT_EQ(Wheel(3)->steerAngle(), 0.0f);
}

// The rate is 5 per second over a 0.02 s step: 0.1, or 0.4 at or below a fifth of the stick.
INSTANTIATE_TEST_SUITE_P(Inputs, SteeringTest,
                         ::testing::Values(SteerCase{"Centre", 0.0f, 0.4f}, SteerCase{"AFifth", 0.2f, 0.4f},
                                           SteerCase{"AFifthLeft", -0.2f, 0.4f},
                                           SteerCase{"AQuarter", 0.25f, 0.1f},
                                           SteerCase{"FullLeft", -1.0f, 0.1f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(VehicleDrivingTest, TheSteeringWheelShowsTheSmoothedAngleAboutItsOwnYAxis) {
  Drive();
  Transform* steering = vehicle->SteeringWheel->transform();
  // A tilted column, as in a real cabin. Only the turn about Y may change, so the -60 has to
  // survive the steering.
  steering->SetLocalEulerAngles({-60, 0, 0});
  script.SetAxis("Horizontal", 1.0f);
  Simulate(3);
  const Vector3 e = steering->localEulerAngles();
  // Euler angles may read back as 300 instead of -60; DeltaAngle brings both to the same signed
  // value.
  EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), -60.0f, 0.05f);
  EXPECT_NEAR(e.y, vehicle->SmothSteeringWheel, 0.05f);
  // Eased once per wheel, toward 45, 45, 0 and 0: it settles where four easings of t = 0.1 come
  // back to the same value, s = 0.81 × (45 × 0.19 + 0.81 × s), about 20.14°.
  EXPECT_NEAR(vehicle->SmothSteeringWheel, 6.9255f / (1.0f - 0.6561f), 0.05f);
}

TEST_F(VehicleDrivingTest, FullThrottleDrivesTheCarForwardAlongItsOwnAxis) {
  Drive();
  const Vector3 start = CarTransform()->position();
  script.SetKey(KeyCode::W, true);
  Simulate(2);
  const Vector3 moved = CarTransform()->position() - start;
  EXPECT_GT(Vector3::Dot(moved, CarTransform()->forward()), 5.0f);
  EXPECT_LT(std::fabs(Vector3::Dot(moved, CarTransform()->right())), 0.2f);
  // The driver rides along in the seat.
  EXPECT_LT((playerObject->transform()->position() - vehicle->PlayerLocation->position()).magnitude(), 0.5f);
}

TEST_F(VehicleDrivingTest, WithNoGroundWithinFiveMetresTheVehicleRightsItselfSlowly) {
  BuildWithVehicle({VehicleType::Car, {20, 40, 30}, 90});
  // Without gravity the vehicle stays at its height, so the ground remains out of reach for the
  // full 20 seconds.
  CarBody()->SetUseGravity(false);
  CarTransform()->SetRotation(Quaternion::Euler(0, 90, 60));
  Step();
  const Quaternion q = CarTransform()->rotation();
  Step();
  // One frame: normalised lerp toward upright with t = dt × 0.2.
  const Quaternion expected =
      Quaternion::Lerp(q, Quaternion::FromToRotation(q * Vector3::up, Vector3::up) * q, dt * 0.2f);
  EXPECT_LT(Quaternion::Angle(CarTransform()->rotation(), expected), 0.01f);
  EXPECT_FALSE(vehicle->OnFloor);
  // With t = 0.004 a frame, 1000 frames leave about 0.996^1000, or 2%, of the tilt: 60° shrinks to
  // roughly 1°, under the limit of 2.
  Simulate(20);
  EXPECT_LT(Vector3::Angle(CarTransform()->up(), Vector3::up), 2.0f);
}

TEST_F(VehicleDrivingTest, WithGroundBelowTheVehicleIsNotRightedInTheAir) {
  BuildWithVehicle({VehicleType::Car, {20, 3, 30}, 90});
  CarBody()->SetUseGravity(false);
  CarTransform()->SetRotation(Quaternion::Euler(0, 90, 20));
  Step();
  const Quaternion q = CarTransform()->rotation();
  Step(10);
  // OnFloor means that ground was found below, not that the wheels touch it: it is true here
  // although the vehicle hangs in the air.
  EXPECT_TRUE(vehicle->OnFloor);
  EXPECT_LT(Quaternion::Angle(CarTransform()->rotation(), q), 0.01f);
}

struct AirControlCase {
  const char* name;
  float height;
};

class AirControlTest : public VehicleDrivingTest, public ::testing::WithParamInterface<AirControlCase> {};

TEST_P(AirControlTest, TheStickTwistsTheVehicleAboutItsUpAndRightAxes) {
  Drive();
  vehicle->AirControl = true;
  vehicle->InAirForce = 200;
  CarTransform()->SetPosition(CarTransform()->position() + Vector3(0, GetParam().height, 0));
  CarBody()->SetUseGravity(false);
  Step();
  // Clears any spin left from settling, so what is measured next comes from the stick alone.
  CarBody()->SetAngularVelocity(Vector3::zero);
  script.SetAxis("Horizontal", 1.0f);
  Step(2);
  Vector3 w = CarBody()->angularVelocity();
  EXPECT_GT(Vector3::Dot(w, CarTransform()->up()), 0.01f) << "a right stick turns the vehicle to the right";
  script.SetAxis("Horizontal", 0.0f);
  // Lets the steering input die away before the spin is cleared again; otherwise a rest of it
  // would add a turn about the up axis to the throttle's twist.
  Step(10);
  CarBody()->SetAngularVelocity(Vector3::zero);
  script.SetButton("Jump", true);  // full throttle
  Step(2);
  w = CarBody()->angularVelocity();
  EXPECT_GT(Vector3::Dot(w, CarTransform()->right()), 0.01f);
  EXPECT_LT(std::fabs(Vector3::Dot(w, CarTransform()->up())),
            std::fabs(Vector3::Dot(w, CarTransform()->right())));
}

INSTANTIATE_TEST_SUITE_P(Heights, AirControlTest,
                         ::testing::Values(AirControlCase{"OnTheGround", 0.0f},
                                           AirControlCase{"InTheAir", 30.0f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The driver dies only when the flag is set, the speed is high enough and the car hits nose first.
// The last three cases each take away one of these; the speed limit lies somewhere between 25 and
// 35.
struct CrashCase {
  const char* name;
  bool killFlag;
  float forwardSpeed;  // negative: reversing into the wall
  bool kills;
};

class CrashTest : public VehicleDrivingTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashTest, AHardFrontalCrashKillsTheDriverOnlyWithTheFlag) {
  Drive();
  const CrashCase& c = GetParam();
  vehicle->KillPlayerWhenHitsTooHard = c.killFlag;
  // A wall 4 m ahead of (or behind) the car's nose.
  const float ahead = c.forwardSpeed > 0 ? 1.0f : -1.0f;
  GameObject* wall = scene().CreateGameObject("Wall");
  wall->transform()->SetPositionAndRotation(CarTransform()->TransformPoint({0, 1, ahead * 6.5f}),
                                            CarTransform()->rotation());
  wall->AddComponent<BoxCollider>()->SetSize({6, 2, 1});
  Step();
  // Sets the speed directly instead of accelerating. At 25 m/s the 4 m gap takes 0.16 s, so half a
  // second covers the slowest case.
  CarBody()->SetVelocity(CarTransform()->forward() * c.forwardSpeed);
  Simulate(0.5f);
  // Keeps the cases where the driver survives from passing without a crash: a car sent off at 35
  // must have dropped below 30.
  EXPECT_LT(CarBody()->velocity().magnitude(), std::fabs(c.forwardSpeed) - 5.0f) << "the car hit the wall";
  if (c.kills)
    EXPECT_TRUE(player->IsDead);
  else
    EXPECT_FALSE(player->IsDead);
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashTest,
                         ::testing::Values(CrashCase{"FastWithTheFlag", true, 35, true},
                                           CrashCase{"FastWithoutTheFlag", false, 35, false},
                                           CrashCase{"SlowWithTheFlag", true, 25, false},
                                           CrashCase{"FastReversingWithTheFlag", true, -35, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---- motorcycles ----

class MotorcycleTest : public VehicleFixture {
 protected:
  // The counterpart of Drive for a motorcycle, whose two wheels are numbered 0 for the front and 1
  // for the rear.
  void Ride(Vector3 at = {20, 0, 30}) {
    BuildWithVehicle({VehicleType::Motorcycle, at, 90});
    Simulate(0.5f);
    EnterVehicle();
  }
};

TEST_F(MotorcycleTest, TheFrontWheelReachesTheFullSteerAngleAndOnlyItSteers) {
  Ride();
  script.SetAxis("Horizontal", 1.0f);
  Simulate(2);
  EXPECT_NEAR(Wheel(0)->steerAngle(), 45.0f, 0.5f);
  EXPECT_FLOAT_EQ(Wheel(1)->steerAngle(), 0.0f);
}

TEST_F(MotorcycleTest, AParkedMotorcycleStandsUprightWhicheverWayItFaces) {
  BuildWithVehicle({VehicleType::Motorcycle, {20, 0, 30}, 135});
  // Leans it 8° at a heading off the world's axes, so a correction that worked about a fixed world
  // axis would show.
  CarTransform()->SetRotation(Quaternion::Euler(0, 135, 8));
  Simulate(10);
  EXPECT_LT(Vector3::Angle(CarTransform()->up(), Vector3::up), 3.0f);
  EXPECT_FALSE(vehicle->IsOn);
}

TEST_F(MotorcycleTest, MotorTorqueFollowsTheThrottleEvenAtZero) {
  Ride();
  script.SetAxis("Vertical", 0.6f);
  Step(2);
  // 0.6 × 2000. The zero checked afterwards shows that this value is overwritten when the stick is
  // centred.
  EXPECT_FLOAT_EQ(Wheel(1)->motorTorque(), 1200.0f);
  script.SetAxis("Vertical", 0.0f);
  Step(2);
  EXPECT_FLOAT_EQ(Wheel(0)->motorTorque(), 0.0f);
  EXPECT_FLOAT_EQ(Wheel(1)->motorTorque(), 0.0f);
}

TEST_F(MotorcycleTest, LeansIntoTheTurnWhileDrivingAndTheBodyPivotFollowsTheGround) {
  Ride();
  script.SetAxis("Vertical", 0.3f);
  // Gets the motorcycle rolling straight before the turn, so the lean is measured while it is
  // really driving.
  Simulate(1);
  script.SetAxis("Horizontal", 1.0f);
  Simulate(1.5f);
  EXPECT_TRUE(vehicle->ControllRotation);
  EXPECT_NEAR(vehicle->RotZ, -30.0f, 3.0f) << "a right turn leans to the right (negative roll)";
  // A local angle of 330 is the same as a RotZ of -30; DeltaAngle makes the two comparable.
  EXPECT_NEAR(Mathf::DeltaAngle(0, vehicle->MotorcycleRotZ->localEulerAngles().z), vehicle->RotZ, 0.01f);
  EXPECT_EQ(vehicle->MotorcycleBodyPivot->parent(), nullptr) << "the pivot was detached at start";
  EXPECT_NEAR(vehicle->MotorcycleBodyPivot->eulerAngles().y, CarTransform()->eulerAngles().y, 1.5f);
}

TEST_F(MotorcycleTest, OverGroundTaggedLoopTheLeanIsZeroAtOnceAndTheBodyFollowsTheGroundNormal) {
  BuildWithVehicle({VehicleType::Motorcycle, {20, 20, 30}, 90});
  // A banked slab tagged "Loop" beside the main ground, tilted 20° about the motorcycle's heading.
  GameObject* bank = scene().CreateGameObject("Bank");
  bank->SetTag("Loop");
  // The slab is 1 thick, so its top is about 2.5 below the motorcycle, which drops onto it during
  // the two seconds that follow. Its long side runs along the heading, leaving room to drive.
  bank->transform()->SetPositionAndRotation({20, 17, 30}, Quaternion::Euler(0, 90, 20));
  bank->AddComponent<BoxCollider>()->SetSize({20, 1, 40});
  Simulate(2);
  EnterVehicle();
  script.SetAxis("Vertical", 0.2f);
  // Full right stick would build up a lean on ordinary ground, so an exact zero shows that the tag
  // suppresses it.
  script.SetAxis("Horizontal", 1.0f);
  Simulate(0.3f);
  ASSERT_TRUE(vehicle->OnFloor);
  EXPECT_FALSE(vehicle->ControllRotation);
  EXPECT_FLOAT_EQ(vehicle->RotZ, 0.0f);
  // Centres the stick and waits, so the pose is compared with the bank's normal after the turn has
  // died away.
  script.SetAxis("Horizontal", 0.0f);
  Simulate(1.5f);
  // Upright it would stand 20° off the bank's normal.
  const Vector3 normal = bank->transform()->up();
  EXPECT_LT(Vector3::Angle(vehicle->MotorcycleBodyPivot->up(), normal), 3.0f);
  EXPECT_LT(Vector3::Angle(CarTransform()->up(), normal), 6.0f) << "the motorcycle stands square to the bank";
}

}  // namespace
}  // namespace vesk::test
