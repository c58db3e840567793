// Fixed steps per frame at several frame rates and time scales, step length
// changes made inside a step, and what Time reads inside and outside a step.
#include <cmath>
#include <string>

#include "platform/core/core_fixture.h"
#include "platform/core/register.h"

namespace vesk {

// Counts fixed steps and Updates, and remembers what deltaTime read in each.
class StepCounter : public Behaviour {
  VESK_COMPONENT(StepCounter, Behaviour)

 public:
  int fixedSteps = 0;
  int updates = 0;
  float fixedDeltaSeen = -1;
  float updateDeltaSeen = -1;
  bool sawFixedFlag = false;
  bool fixedTimeMatches = true;
  /// When above 0, the first FixedUpdate switches the step length to it.
  float switchStepTo = 0;

 protected:
  void FixedUpdate() override {
    ++fixedSteps;
    fixedDeltaSeen = Time::deltaTime();
    // Inside a step, time reads the step's own time: whole steps since the start.
    fixedTimeMatches =
        fixedTimeMatches &&
        std::fabs(Time::timeAsDouble() - fixedSteps * static_cast<double>(Time::fixedDeltaTime())) < 1e-6;
    sawFixedFlag = Time::inFixedTimeStep();
    if (switchStepTo > 0 && fixedSteps == 1) Time::SetFixedDeltaTime(switchStepTo);
  }
  void Update() override {
    ++updates;
    updateDeltaSeen = Time::deltaTime();
  }
};
VESK_REGISTER(StepCounter)

namespace test {
namespace {

struct StepCase {
  float frameDt;
  float timeScale;
  double seconds;
};

std::string CaseName(const ::testing::TestParamInfo<StepCase>& info) {
  const StepCase& c = info.param;
  return std::to_string(static_cast<int>(std::lround(1 / c.frameDt))) + "fps_scale" +
         std::to_string(static_cast<int>(std::lround(c.timeScale * 100))) + "pct_" +
         std::to_string(static_cast<int>(c.seconds)) + "s";
}

class FixedStepCount : public CoreTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepCount, MatchesScaledTimeOverStepLength) {
  const StepCase& c = GetParam();
  dt = c.frameDt;
  Time::SetTimeScale(c.timeScale);
  auto* counter = Make("Counter")->AddComponent<StepCounter>();
  int frames = static_cast<int>(std::lround(c.seconds / static_cast<double>(dt)));
  Step(frames);
  // The step count a game expects from the definition: whole fixed steps in
  // the scaled time that has passed. The small epsilon only absorbs float
  // rounding on totals that are exact multiples of the step.
  double scaled = frames * static_cast<double>(c.frameDt) * static_cast<double>(c.timeScale);
  int expected = static_cast<int>(std::floor(scaled / static_cast<double>(Time::fixedDeltaTime()) + 1e-4));
  EXPECT_EQ(counter->fixedSteps, expected);
  EXPECT_EQ(counter->updates, frames) << "Update runs once a frame whatever the time scale";
  EXPECT_NEAR(Time::time(), scaled, 1e-4);
  EXPECT_NEAR(Time::unscaledTime(), frames * static_cast<double>(c.frameDt), 1e-4);
  if (expected > 0) {
    EXPECT_FLOAT_EQ(counter->fixedDeltaSeen, Time::fixedDeltaTime());
  }
  EXPECT_TRUE(expected == 0 || counter->sawFixedFlag);
  EXPECT_FLOAT_EQ(counter->updateDeltaSeen, c.frameDt * c.timeScale);
  EXPECT_FALSE(Time::inFixedTimeStep());
  EXPECT_TRUE(counter->fixedTimeMatches);
  EXPECT_NEAR(Time::fixedTime(), expected * static_cast<double>(Time::fixedDeltaTime()), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(FrameRatesAndScales, FixedStepCount,
                         ::testing::Values(StepCase{1 / 60.0f, 1.0f, 3}, StepCase{1 / 60.0f, 0.1f, 3},
                                           StepCase{1 / 60.0f, 0.0f, 3}, StepCase{1 / 30.0f, 1.0f, 3},
                                           StepCase{1 / 30.0f, 0.1f, 3}, StepCase{1 / 30.0f, 0.0f, 3},
                                           StepCase{1 / 144.0f, 1.0f, 2}, StepCase{1 / 60.0f, 1.0f, 600},
                                           StepCase{1 / 30.0f, 0.1f, 600}),
                         CaseName);

TEST_F(CoreTest, EveryFrameTakesOnlyTheStepsItsTimeCovers) {
  // At 30 fps and 50 steps a second, frame k ends with floor(k * 50 / 30)
  // steps taken in all: 1, 3, 5, 6, 8, 10, ...
  dt = 1 / 30.0f;
  Make("Counter")->AddComponent<StepCounter>();
  std::string pattern;
  for (int i = 0; i < 6; ++i) {
    Step();
    pattern += std::to_string(world.lastFrame().fixedSteps);
  }
  EXPECT_EQ(pattern, "122122");
}

struct SwitchCase {
  float frameDt;
  float newStep;
};

class StepLengthChange : public CoreTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StepLengthChange, TakesEffectForTheVeryNextStep) {
  const SwitchCase& c = GetParam();
  dt = c.frameDt;
  auto* counter = Make("Counter")->AddComponent<StepCounter>();
  counter->switchStepTo = c.newStep;
  const float oldStep = Time::fixedDeltaTime();
  const int frames = static_cast<int>(std::lround(2.0 / static_cast<double>(dt)));
  Step(frames);
  // One step of the old length, then steps of the new length in what is left.
  double total = frames * static_cast<double>(dt);
  int expected = 1 + static_cast<int>(std::floor(
                         (total - static_cast<double>(oldStep)) / static_cast<double>(c.newStep) + 1e-4));
  EXPECT_EQ(counter->fixedSteps, expected);
  EXPECT_FLOAT_EQ(counter->fixedDeltaSeen, c.newStep);
}

INSTANTIATE_TEST_SUITE_P(Rates, StepLengthChange,
                         ::testing::Values(SwitchCase{1 / 60.0f, 0.01f}, SwitchCase{1 / 30.0f, 0.01f},
                                           SwitchCase{1 / 60.0f, 0.05f}, SwitchCase{1 / 30.0f, 0.05f}));

TEST_F(CoreTest, ChangedStepLengthAppliesWithinTheSameFrame) {
  dt = 1 / 30.0f;  // 0.0333 s: one 0.02 step, then the remaining 0.0133 holds one 0.01 step
  auto* counter = Make("Counter")->AddComponent<StepCounter>();
  counter->switchStepTo = 0.01f;
  Step();
  EXPECT_EQ(world.lastFrame().fixedSteps, 2);
}

TEST_F(CoreTest, LongFrameIsClampedToMaximumDeltaTime) {
  auto* counter = Make("Counter")->AddComponent<StepCounter>();
  world.Tick(5.0f);  // a hitch: the game moves on by at most maximumDeltaTime
  const float clamp = Time::maximumDeltaTime();
  EXPECT_FLOAT_EQ(clamp, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(counter->updateDeltaSeen, clamp);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
  EXPECT_EQ(counter->fixedSteps, static_cast<int>(std::floor(clamp / Time::fixedDeltaTime())));

  Time::SetMaximumDeltaTime(0.1f);
  Time::SetTimeScale(2);
  world.Tick(1.0f);
  EXPECT_FLOAT_EQ(counter->updateDeltaSeen, 0.2f) << "clamped first, then scaled";
}

TEST_F(CoreTest, BadTimeSettingsAreRefusedWithAMessage) {
  LogCapture log;
  Time::SetTimeScale(-1);
  Time::SetFixedDeltaTime(0);
  Time::SetFixedDeltaTime(NAN);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(log.Count("timeScale"), 1);
  EXPECT_EQ(log.Count("fixedDeltaTime"), 2);
  world.Tick(NAN);  // a broken clock reading must not poison game time
  world.Tick(-1);
  EXPECT_FLOAT_EQ(Time::time(), 0);
  EXPECT_EQ(Time::frameCount(), 2);
}

}  // namespace
}  // namespace test
}  // namespace vesk
