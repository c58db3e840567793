// Locomotion driven the way a player drives it: the stick and run button
// through the scripted device, the camera turned like the rig would, the
// character walking over ramps, steps and into walls in a small physics
// scene. Expected values come from the easing formulas the movement is
// defined by.
#include <cmath>

#include "platform/physics/physics.h"
#include "support/player_fixture.h"

namespace vesk::test {

namespace {

/// Heading (yaw, degrees, 0..360) of a horizontal vector.
float HeadingOf(Vector3 v) {
  // The arguments are x then z, not the usual y then x, so 0 points along +z and angles grow
  // towards +x: (1, 0, 0) gives 90, and (-1, 0, 0) gives -90, returned as 270.
  float h = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
  return h < 0 ? h + 360.0f : h;
}

float AngleBetweenHeadings(float a, float b) {
  // DeltaAngle takes the short way round, so headings 359 and 1 are 2 degrees apart and not 358.
  return Mathf::Abs(Mathf::DeltaAngle(a, b));
}

}  // namespace

using LocomotionTest = PlayerFixture;

// ---- walking relative to the camera ----

struct HeadingCase {
  float cameraYaw;
  float horizontal, vertical;
  // The stick's own heading plus the camera yaw, wrapped to 0..360.
  float expectedHeading;
};

class CameraRelativeWalk : public PlayerFixture, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(CameraRelativeWalk, WalksAndFacesAlongTheStickTurnedByTheCameraHeading) {
  const HeadingCase c = GetParam();
  CameraHeading(c.cameraYaw);
  Stick(c.horizontal, c.vertical);
  // Turning and speed both ease towards their targets, so the run is long enough for them to
  // settle before being measured.
  Run(5.0f);
  // A failed ASSERT inside a helper returns from that helper only; this check stops the test as
  // well.
  ASSERT_FALSE(HasFatalFailure());

  EXPECT_TRUE(player->IsMoving);
  EXPECT_NEAR(player->VelocityMultiplier, 0.5f, 0.01f);
  // Ground speed is the multiplier times Speed, so a walk settles at half of Speed.
  EXPECT_NEAR(GroundSpeed(), 0.5f * player->Speed, 0.1f);
  EXPECT_LT(AngleBetweenHeadings(HeadingOf(Velocity()), c.expectedHeading), 3.0f);
  EXPECT_LT(AngleBetweenHeadings(Yaw(), c.expectedHeading), 3.0f);
}

// Stick left is heading -90, so with the camera at 225 the result is 135; stick back is 180, so
// with the camera at -30 it is 150.
INSTANTIATE_TEST_SUITE_P(Headings, CameraRelativeWalk,
                         ::testing::Values(HeadingCase{0, 0, 1, 0}, HeadingCase{90, 0, 1, 90},
                                           HeadingCase{180, 0, 1, 180}, HeadingCase{0, 1, 0, 90},
                                           HeadingCase{225, -1, 0, 135}, HeadingCase{-30, 0, -1, 150}));

TEST_F(LocomotionTest, TinyStickNoiseKeepsMovingAndACentredStickStops) {
  Stick(0, 1);
  Run(1.0f);
  ASSERT_TRUE(player->IsMoving);
  // Even 0.005 counts as a held stick: movement ends at exactly zero and not below some small
  // threshold.
  Stick(0.005f, 0);
  Run(0.2f);
  EXPECT_TRUE(player->IsMoving);
  Stick(0, 0);
  Run(0.2f);
  EXPECT_FALSE(player->IsMoving);
  // IsMoving drops soon after release, but the speed factor eases out, so it gets two more seconds
  // to die away.
  Run(2.0f);
  EXPECT_LT(player->VelocityMultiplier, 0.01f);
  EXPECT_LT(GroundSpeed(), 0.05f);
  EXPECT_FALSE(player->IsRunning);
}

// ---- speed targets ----

struct SpeedCase {
  const char* name;
  float slope;  // degrees; 0 = the flat ground
  bool run;
  float expectedMultiplier;
};

class SpeedTargets : public PlayerFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTargets, SpeedFactorSettlesAtTheTargetForTheGroundAngle) {
  const SpeedCase c = GetParam();
  Vector3 start(0, 0, -20);
  // The start is raised 5 cm above the ramp's surface so that the capsule does not begin inside
  // it.
  if (c.slope > 0) start = Ramp(c.slope, 0, 40, 1.0f) + Vector3(0, 0.05f, 0);
  Place(start);
  Stick(0, 1);
  Hold("Run", c.run);
  Run(c.run ? 3.0f : 2.0f);
  ASSERT_FALSE(HasFatalFailure());

  EXPECT_NEAR(player->GroundAngle, c.slope, 0.5f);
  EXPECT_TRUE(player->IsGrounded);
  EXPECT_EQ(player->IsRunning, c.run);
  EXPECT_NEAR(player->VelocityMultiplier, c.expectedMultiplier, 0.02f);
  if (c.slope == 0) {
    EXPECT_NEAR(GroundSpeed(), c.expectedMultiplier * player->Speed, 0.1f);
  }
  // The bound is half a second's travel at the target speed. It catches a character that is stuck
  // while its multiplier still settles at the right value.
  EXPECT_GT(Position().z - start.z, player->Speed * c.expectedMultiplier * 0.5f)
      << "the character did not get anywhere";
}

// Running loses angle/40 from 1.5, so 20 degrees gives 1.0 and 40 gives 0.5; walking loses only
// angle/400 from 0.5, so 40 degrees gives 0.4.
INSTANTIATE_TEST_SUITE_P(Grounds, SpeedTargets,
                         ::testing::Values(SpeedCase{"FlatWalk", 0, false, 0.5f},
                                           SpeedCase{"FlatRun", 0, true, 1.5f},
                                           SpeedCase{"Slope20Run", 20, true, 1.5f - 20.0f / 40.0f},
                                           SpeedCase{"Slope40Walk", 40, false, 0.5f - 40.0f / 400.0f},
                                           SpeedCase{"Slope40Run", 40, true, 0.5f}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- turning ----

TEST_F(LocomotionTest, BodyYawEasesTowardTheDesiredHeadingAtRotationSpeed) {
  Stick(1, 0);  // right of a camera looking along +z: heading 90
  while (!player->IsMoving) Step();
  // Read once movement has begun, since the frames before that do not turn the body and would
  // break the per-frame ratio.
  float before = Yaw();
  for (int frame = 0; frame < 20; ++frame) {
    Step();
    const float after = Yaw();
    // ease-angle: the remaining turn shrinks by RotationSpeed × dt per frame.
    EXPECT_NEAR(90.0f - after, (90.0f - before) * (1.0f - player->RotationSpeed * dt), 0.05f)
        << "frame " << frame;
    // Each frame is compared with the yaw measured just before it, so small errors do not add up
    // over the twenty frames.
    before = after;
  }
}

class PathShape : public PlayerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PathShape, CurvedMovementFollowsTheBodyElseTheStickAtOnce) {
  player->CurvedMovement = GetParam();
  Stick(1, 0);
  // Short enough to catch the body in mid-turn. Once it had reached 90 degrees, following the body
  // and following the stick would give the same heading and the two settings could not be told
  // apart.
  Run(0.25f);
  // The heading of a near-zero velocity means nothing, as atan2(0, 0) is simply 0, so real motion
  // is required first.
  ASSERT_GT(GroundSpeed(), 0.1f);
  const float velocityHeading = HeadingOf(Velocity());
  EXPECT_LT(Yaw(), 60.0f) << "the body should still be turning";
  if (GetParam())
    EXPECT_LT(AngleBetweenHeadings(velocityHeading, Yaw()), 5.0f);
  else
    EXPECT_LT(AngleBetweenHeadings(velocityHeading, 90.0f), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Curved, PathShape, ::testing::Bool());

TEST_F(LocomotionTest, WithRootMotionTurningTheBodyRotateOnlyMovesTheDirection) {
  player->RootMotion = true;
  player->RootMotionRotation = true;
  Stick(1, 0);
  Run(1.0f);
  // With both root motion flags on, the stick leaves the body's yaw alone; the wanted heading
  // shows up in DirectionTransform instead, which reaches 90.
  EXPECT_LT(AngleBetweenHeadings(Yaw(), 0.0f), 1.0f);
  ASSERT_NE(player->DirectionTransform.get(), nullptr);
  EXPECT_LT(AngleBetweenHeadings(player->DirectionTransform->eulerAngles().y, 90.0f), 1.0f);
  EXPECT_TRUE(animator->applyRootMotion);
}

// ---- airborne ----

TEST_F(LocomotionTest, AirborneSteeringAddsAirInfluencePerSecondAndAnExtraPull) {
  player->AirInfluenceControll = 10;  // 1 m/s² of steering
  // High enough for the character to stay airborne during the whole measured second.
  Place({0, 30, 0});
  Stick(0, 1);
  dt = 0.02f;  // one physics step per frame
  Step();      // the input frame: movement notices the stick from the next step
  ASSERT_FALSE(player->IsGrounded);
  // Baselines are taken after the input frame, so the sums below cover exactly the fifty measured
  // steps.
  const float y0 = Position().y, vy0 = Velocity().y, vz0 = Velocity().z;
  const int steps = 50;
  Run(steps * dt);
  const float t = steps * dt;
  EXPECT_NEAR(Velocity().z - vz0, player->AirInfluenceControll / 10.0f * t, 0.03f);
  // Gravity (integrated step by step: the velocity changes before the move)
  // plus the extra 1 m/s pull of the airborne step.
  const float g = Physics::gravity().y;
  // Step k moves the body by (vy0 + k·g·dt)·dt, and the sum of k over n steps is n(n + 1)/2. With
  // 50 steps of 0.02 s that makes 0.51·g, not the 0.5·g of the continuous formula, a gap larger
  // than the tolerance below.
  const float fall = vy0 * t + g * dt * dt * steps * (steps + 1) / 2.0f;
  // The extra pull is a displacement of 1 m per second on top of the fall, so it grows with t and
  // not with its square.
  EXPECT_NEAR(Position().y, y0 + fall - 1.0f * t, 0.02f);
}

// ---- slopes ----

struct SlideCase {
  float slope;
  bool slides;
};

class SlopeSlide : public PlayerFixture, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlopeSlide, SlidesDownOnlyGroundSteeperThanTheLimit) {
  const SlideCase c = GetParam();
  const Vector3 surface = Ramp(c.slope, 0, 12, 6.0f);
  // The ramp rises towards +z, so its normal leans back towards -z: at 40 degrees it is about (0,
  // 0.77, -0.64). Going 0.3 along it from the surface gives the centre of the capsule's lower
  // sphere, and 0.3 straight down from there gives the position to place.
  const Vector3 normal = Quaternion::Euler(-c.slope, 0, 0) * Vector3::up;
  // The capsule's lower sphere resting on the slope.
  Place(surface + normal * 0.3f - Vector3(0, 0.3f, 0) + Vector3(0, 0.02f, 0));
  const float y0 = Position().y;
  Run(1.0f);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NEAR(player->GroundAngle, c.slope, 0.5f);
  EXPECT_EQ(player->IsSliding, c.slides);
  if (c.slides)
    EXPECT_LT(Position().y, y0 - 0.5f);
  else
    EXPECT_NEAR(Position().y, y0, 0.1f);
}

// The limit lies between the 40 degrees that hold and the 50 that slide; the next test already
// slides at 46, so raising the limit past that would break it.
INSTANTIATE_TEST_SUITE_P(Slopes, SlopeSlide,
                         ::testing::Values(SlideCase{20, false}, SlideCase{40, false}, SlideCase{50, true}));

TEST_F(LocomotionTest, SlidingStartsFromRestAndThenGainsGravityEveryStep) {
  const float slope = 46;
  const Vector3 surface = Ramp(slope, 0, 12, 6.0f);
  const Vector3 normal = Quaternion::Euler(-slope, 0, 0) * Vector3::up;
  Place(surface + normal * 0.3f - Vector3(0, 0.3f, 0) + Vector3(0, 0.01f, 0));
  // One physics step per frame, so each Step adds exactly one increment of gravity to the sliding
  // speed.
  dt = 0.02f;
  while (!player->IsSliding) {
    Step();
    // Bounds the loop: if sliding never starts, the test ends here instead of hanging.
    ASSERT_LT(Time::frameCount(), 20) << "never started sliding";
  }
  // The step that starts the slide adds no speed yet; the first increment comes with the one after
  // it.
  EXPECT_EQ(player->SlidingVelocity, 0.0f);
  const float g = Physics::gravity().y;
  for (int step = 1; step <= 10; ++step) {
    Step();
    // The value keeps the sign of gravity's y component and grows in a straight line: after ten
    // steps it is g × 0.02 × 10 = 0.2·g.
    EXPECT_NEAR(player->SlidingVelocity, g * dt * static_cast<float>(step), 1e-4f) << "step " << step;
  }
}

// ---- steps ----

struct StepCase {
  float height;
  bool correction;
  bool run;
  bool climbs;
};

class StepClimb : public PlayerFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepClimb, StepCorrectionLiftsTheCharacterOntoSmallSteps) {
  const StepCase c = GetParam();
  player->EnableStepCorrection = c.correction;
  // Centring the box at half its height rests it on the ground, and z = 18 - 30/2 puts its front
  // face at 3.
  Box("Step", {0, c.height / 2, 18}, {4, c.height, 30});  // from z = 3 on
  Place({0, 0, 0});
  Stick(0, 1);
  Hold("Run", c.run);
  Run(4.0f);
  ASSERT_FALSE(HasFatalFailure());
  if (c.climbs) {
    EXPECT_GT(Position().z, 4.0f);
    EXPECT_NEAR(Position().y, c.height, 0.1f);
  } else {
    // A blocked character has to stay in front of that face, so it must not have slipped over or
    // through the step.
    EXPECT_LT(Position().z, 3.0f);
  }
}

// The 0.3 step appears with correction on and off at the same running speed, which shows that the
// correction does the lifting and not momentum.
INSTANTIATE_TEST_SUITE_P(Heights, StepClimb,
                         ::testing::Values(StepCase{0.1f, true, true, true}, StepCase{0.2f, true, true, true},
                                           StepCase{0.3f, true, true, true}, StepCase{0.5f, true, true, true},
                                           StepCase{0.2f, true, false, true},
                                           StepCase{0.3f, false, true, false}));

// ---- walls ----

TEST_F(LocomotionTest, TheWallProbeStopsTheCharacterShortOfAWall) {
  Box("Wall", {0, 1.5f, 5}, {6, 3, 1});  // face at z = 4.5
  Stick(0, 1);
  Run(5.0f);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(player->WallInFront);
  EXPECT_LT(player->VelocityMultiplier, 0.02f);
  EXPECT_LT(GroundSpeed(), 0.1f);
  // With a radius of 0.3 the capsule touches the wall when its centre is at z = 4.2; the extra
  // 0.02 is tolerance.
  EXPECT_LT(Position().z, 4.5f - 0.3f + 0.02f);
  // The lower bound shows that the character did walk up to the wall and was not halted far short
  // of it.
  EXPECT_GT(Position().z, 3.5f);
}

class RollPush : public PlayerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(RollPush, ARollPushesForwardUnlessAWallIsInFront) {
  const bool wall = GetParam();
  if (wall) Box("Wall", {0, 1.5f, 1.0f}, {6, 3, 1});  // face at z = 0.5, inside the 0.6 m probe from z = 0
  Place({0, 0, 0});
  Stick(0, 1);
  // One frame of stick followed by release leaves almost no walking speed, so the distance
  // measured afterwards comes from the roll.
  Step();
  Stick(0, 0);
  Run(0.2f);
  const float z0 = Position().z;
  player->roll();  // as the roll clip does where the roll begins
  dt = 0.02f;
  // The roll is expected to push at 4 m/s, so half a second covers 2 m in the open, while with the
  // wall in front the character must stay within 2 cm of where it was.
  Run(0.5f);
  ASSERT_FALSE(HasFatalFailure());
  if (wall)
    EXPECT_NEAR(Position().z, z0, 0.02f);
  else
    EXPECT_NEAR(Position().z - z0, 4.0f * 0.5f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Wall, RollPush, ::testing::Bool());

}  // namespace vesk::test
