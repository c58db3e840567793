// The car package's car: it drives, brakes, reverses and steers from the
// inputs written to it, the drift behaviour lets the rear slide where grip
// holds, and the camera, buttons and scene manager around it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/carkit/carkit_fixture.h"
#include "platform/carkit/carkit_touch_button.h"
#include "platform/math/mathf.h"
#include "platform/ui/pointer_event_data.h"

namespace vesk::test {
namespace {

// Adds measuring helpers to the fixture, which owns the car, its body and the settings. The inputs
// are plain fields that stay as they are from frame to frame until a test changes them.
class CarkitCarTest : public CarkitFixture {
 protected:
  // Holds the car near `speed` m/s with `steer` held, for `seconds`; returns the mean slip angle
  // of the rear axle (degrees, sliding outward positive) over the last second.
  float SteadyTurn(float speed, float steer, float seconds) {
    float slipSum = 0;
    int samples = 0;
    const int frames = static_cast<int>(seconds / kDt);
    for (int i = 0; i < frames; ++i) {
      // Gas follows the missing speed: 2 m/s or more too slow gives full gas, 1 m/s gives half,
      // and at or above the target it is 0. It never brakes, so a car that is too fast only coasts
      // down.
      car->gasInput = Mathf::Clamp01((speed - car->forwardSpeed()) * 0.5f);
      car->steerInput = steer;
      Step();
      // Only the last 60 frames count, after the turn has settled. The time given must cover at
      // least one frame, because the mean divides by the number of samples.
      if (i >= frames - 60) {
        const Vector3 rear = carObject->transform()->TransformPoint({0, 0, -1.3f});
        // The velocity at the axle, 1.3 m behind the car's origin, includes the part that comes
        // from the car's rotation, which the velocity of the body alone would miss.
        const Vector3 v = body->GetPointVelocity(rear);
        const float lateral = Vector3::Dot(v, carObject->transform()->right());
        const float along = Vector3::Dot(v, carObject->transform()->forward());
        // Both absolute values drop the sign, so a slide to either side counts as positive and
        // rolling backwards cannot push the angle past 90. With 4 m/s sideways and 15 m/s along,
        // the angle is about 15 degrees.
        slipSum += std::fabs(std::atan2(lateral, std::fabs(along))) * Mathf::Rad2Deg;
        ++samples;
      }
    }
    return slipSum / static_cast<float>(samples);
  }
  // The yaw in degrees, which wraps around at 360, so compare headings through DeltaAngle and not
  // by subtraction.
  float Heading() const { return carObject->transform()->eulerAngles().y; }
};

TEST_F(CarkitCarTest, GasDrivesAlongTheHeadingBrakeStopsAndThenReverses) {
  BuildCar();
  Drive(1);  // settles on its springs
  const Vector3 start = carObject->transform()->position();
  car->gasInput = 1;
  Drive(4);
  const Vector3 moved = carObject->transform()->position() - start;
  // Heading 90: forward is world +x.
  EXPECT_GT(moved.x, 15);
  EXPECT_LT(std::fabs(moved.z), 1.0f);
  EXPECT_GT(car->forwardSpeed(), 8);
  std::printf("0 to %.1f m/s in 4 s, %.1f m\n", static_cast<double>(car->forwardSpeed()),
              static_cast<double>(moved.x));
  car->gasInput = 0;
  car->brakeInput = 1;
  // The brake stays held for all four seconds, long enough to stop the car and then for the same
  // input to drive it backwards.
  Drive(4);
  EXPECT_LT(car->forwardSpeed(), 0) << "held brake at a standstill reverses";
  EXPECT_GT(car->forwardSpeed(), -car->maxReverseSpeed - 0.5f);
}

TEST_F(CarkitCarTest, PositiveSteerTurnsRightAndTheWrongSpeedLimitsHold) {
  BuildCar();
  Drive(1);
  car->gasInput = 1;
  car->steerInput = 0.5f;
  Drive(3);
  // Turning right from heading 90 raises the heading.
  EXPECT_GT(Mathf::DeltaAngle(90, Heading()), 20);
  EXPECT_GT(car->steerAngle(), 0);
  car->steerInput = -0.5f;
  // Read after the steering input is reversed but before a frame has run, so it is the heading at
  // which the left turn begins.
  const float before = Heading();
  Drive(2);
  EXPECT_LT(Mathf::DeltaAngle(before, Heading()), -10);
  // Inputs out of range or not numbers are read as their nearest sound value.
  car->steerInput = NAN;
  car->gasInput = 7;
  Drive(0.1f);
  // NaN must count as no steering. If it reached the wheels it would spread through the physics
  // into the position, which the next check would show.
  EXPECT_EQ(car->steerAngle(), 0);
  EXPECT_TRUE(carObject->transform()->position().IsFinite());
}

// Drives the same turn twice, with equal steering and target speed, so that the difference in rear
// slip can come only from the behaviour.
TEST_F(CarkitCarTest, DriftLetsTheRearSlideInASteadyTurnWhereGripHolds) {
  BuildCar();
  Drive(1);
  const float testSteer = 0.12f;
  const float gripSlip = SteadyTurn(15, testSteer, 8);
  // Kept now because the second run reuses the same body.
  const float gripSpeed = body->speed();

  // Same car, same start, drift behaviour.
  settings->behaviorType = CarkitBehaviorType::Drift;
  // Both velocities are cleared along with the pose, or the second run would start with the speed
  // and spin left from the first.
  body->SetVelocity(Vector3::zero);
  body->SetAngularVelocity(Vector3::zero);
  body->SetPosition({30, 0.6f, -20});
  body->SetRotation(Quaternion::Euler(0, 90, 0));
  car->ReapplyBehavior();
  // The car and each wheel take over their own part of the behaviour, so the new setting has full
  // effect only after all five have been told.
  for (int i = 0; i < 4; ++i) car->wheel(i)->ReapplyBehavior();
  Drive(1);
  const float driftSlip = SteadyTurn(15, testSteer, 8);
  std::printf(
      "rear slip angle in a steady 15 m/s turn: grip %.1f deg (at %.1f m/s), drift %.1f deg (at %.1f m/s)\n",
      static_cast<double>(gripSlip), static_cast<double>(gripSpeed), static_cast<double>(driftSlip),
      static_cast<double>(body->speed()));
  EXPECT_LT(gripSlip, 3);
  EXPECT_GT(driftSlip, 15);
  // A car that spun out or crawled could also show a large slip angle, so both runs must have held
  // about 15 m/s for the comparison to mean anything.
  EXPECT_NEAR(body->speed(), 15, 2);
  EXPECT_NEAR(gripSpeed, 15, 2);
}

TEST_F(CarkitCarTest, TheHandbrakeLocksTheRearAndLoosensItsGrip) {
  BuildCar();
  Drive(1);
  car->gasInput = 1;
  Drive(3);
  car->gasInput = 0;
  car->handbrakeInput = 1;
  Drive(0.2f);
  // Wheel 2 is at the rear and wheel 0 at the front. The handbrake must brake and loosen the rear
  // alone, and on release the sideways stiffness has to return to 1.
  EXPECT_NEAR(car->wheel(2)->collider()->brakeTorque(), car->handbrakeTorque, 1);
  EXPECT_EQ(car->wheel(0)->collider()->brakeTorque(), 0) << "the front rolls free";
  EXPECT_NEAR(car->wheel(2)->collider()->sidewaysFriction().stiffness, car->handbrakeGrip, 1e-4f);
  EXPECT_NEAR(car->wheel(0)->collider()->sidewaysFriction().stiffness, 1, 1e-4f);
  car->handbrakeInput = 0;
  Drive(0.2f);
  EXPECT_NEAR(car->wheel(2)->collider()->sidewaysFriction().stiffness, 1, 1e-4f);
}

TEST_F(CarkitCarTest, BoostAddsDriveOnlyWithATankAndGasAndRunsDry) {
  BuildCar();
  // The request stays at 1 to the end of the test. What changes from step to step is gas, then the
  // tank, then what is left in it.
  car->boostInput = 1;
  Drive(1);
  EXPECT_FALSE(car->boosting()) << "no gas, no boost";
  car->gasInput = 1;
  Drive(0.5f);
  EXPECT_FALSE(car->boosting()) << "a car without a tank ignores the request";
  car->useBoost = true;
  // One second of boost: the next half second uses part of it, and the full second after that
  // outlasts the rest.
  car->boostSeconds = 1;
  Drive(0.5f);
  EXPECT_TRUE(car->boosting());
  // Each rear wheel gets half of the engine torque, multiplied while boosting. Once the tank is
  // empty the plain half must be back, although the request is still held.
  EXPECT_NEAR(car->wheel(2)->collider()->motorTorque(), car->maxEngineTorque / 2 * car->boostTorqueMultiplier,
              1);
  EXPECT_LT(car->boostLeft(), 1);
  Drive(1);
  EXPECT_FALSE(car->boosting()) << "the tank ran dry";
  EXPECT_NEAR(car->wheel(2)->collider()->motorTorque(), car->maxEngineTorque / 2, 1);
}

TEST_F(CarkitCarTest, ReapplyingTheBehaviourChangesHandlingAndGripAndTheSettingsCheckTheirRanges) {
  BuildCar();
  Step();
  EXPECT_EQ(car->wheel(2)->collider()->sidewaysFriction().extremumValue,
            CarkitSettings::Behavior(CarkitBehaviorType::Simulator).rearSideways.extremumValue);
  // Behaviour 4 and controller -1 lie outside their ranges and are refused, while 3 is accepted
  // and stands for Drift, as the friction checked below shows.
  EXPECT_FALSE(settings->SetBehaviorType(4));
  EXPECT_FALSE(settings->SetMobileController(-1));
  EXPECT_TRUE(settings->SetBehaviorType(3));
  // Nothing changes until the car and the wheels are told.
  EXPECT_EQ(car->wheel(2)->collider()->sidewaysFriction().extremumValue,
            CarkitSettings::Behavior(CarkitBehaviorType::Simulator).rearSideways.extremumValue);
  // Only this wheel is told, so the front wheel must still have the Simulator grip two checks
  // further down. The body's angular drag changes with the car's own call, not with a wheel's.
  car->wheel(2)->ReapplyBehavior();
  EXPECT_EQ(car->wheel(2)->collider()->sidewaysFriction().extremumValue,
            CarkitSettings::Behavior(CarkitBehaviorType::Drift).rearSideways.extremumValue);
  EXPECT_EQ(car->wheel(0)->collider()->sidewaysFriction().extremumValue,
            CarkitSettings::Behavior(CarkitBehaviorType::Simulator).frontSideways.extremumValue);
  car->ReapplyBehavior();
  EXPECT_EQ(body->angularDrag(), CarkitSettings::Behavior(CarkitBehaviorType::Drift).angularDrag);
}

TEST_F(CarkitCarTest, TheSceneManagerTakesTheSceneCarAndCameraAndTheCameraStepsThroughItsViews) {
  BuildCar();
  // Switched off before the first frame, so that stepping through the views has to leave out the
  // top view: Chase, Hood, Roadside and back to Chase.
  camera->useTopView = false;
  Step();
  EXPECT_EQ(manager->activePlayerVehicle.get(), car);
  EXPECT_EQ(manager->activePlayerCamera.get(), camera);
  EXPECT_EQ(camera->playerCar.get(), car);
  EXPECT_EQ(CarkitSceneManager::Instance(), manager);
  // Chase: behind the car (heading +x) and above it.
  const Vector3 at = carObject->transform()->position();
  // The car faces +x, so a camera behind it has the smaller x.
  EXPECT_LT(camera->transform()->position().x, at.x - 4);
  EXPECT_GT(camera->transform()->position().y, at.y + 1);
  camera->NextView();
  EXPECT_EQ(camera->mode, CarkitCameraMode::Hood);
  // No frame runs after NextView, so the camera must move to its new place within the call itself.
  EXPECT_GT(camera->transform()->position().x, at.x) << "on the bonnet";
  // A dot product above 0.99 allows about 8 degrees between the camera's view and the car's
  // heading.
  EXPECT_GT(Vector3::Dot(camera->transform()->forward(), Vector3::right), 0.99f);
  camera->NextView();
  EXPECT_EQ(camera->mode, CarkitCameraMode::Roadside) << "the top view is switched off";
  camera->NextView();
  EXPECT_EQ(camera->mode, CarkitCameraMode::Chase);
}

TEST_F(CarkitCarTest, ATouchButtonRisesWhileHeldAndFallsWhenReleased) {
  auto* button = Make("Gas")->AddComponent<CarkitTouchButton>();
  PointerEventData e;
  Step();
  button->OnPointerDown(e);
  Step(3);  // 5 per second: a twentieth of a second in
  // Three frames at 5 per second and 60 frames a second give 0.25. Thirty more would add 2.5, so
  // the exact 1 below also shows that the value stops there.
  EXPECT_NEAR(button->input(), 5 * 3 * kDt, 1e-4f);
  Step(30);
  EXPECT_EQ(button->input(), 1);
  button->OnPointerUp(e);
  Step(6);
  // Release falls at the same rate: six frames take off 0.5.
  EXPECT_NEAR(button->input(), 1 - 5 * 6 * kDt, 1e-4f);
  button->OnPointerDown(e);
  // Disabled in the middle of a press with the input still around 0.5. No frame runs in between,
  // so the value and the pressed state must both be cleared by the disabling itself.
  button->SetEnabled(false);
  EXPECT_EQ(button->input(), 0) << "hidden, it lets go";
  EXPECT_FALSE(button->pressed());
}

}  // namespace
}  // namespace vesk::test
