// What a frame may be asked for: a frame that falls far behind runs at most 50 fixed steps and
// drops the rest (said once), and a step too short or a time scale too large is refused, so no
// frame can go on for ever.
#include <cmath>

#include "platform/core/core_fixture.h"
#include "platform/core/limits.h"

namespace vesk::test {
namespace {

TEST_F(CoreTest, AFrameRunsAtMostFiftyFixedStepsAndSaysOnceThatItDropsTime) {
  LogCapture log;
  Time::SetFixedDeltaTime(0.0001f);
  world.Tick(1.0f / 30);  // 333 steps' worth of time
  EXPECT_EQ(world.lastFrame().fixedSteps, kMostFixedStepsInFrame);
  EXPECT_EQ(kMostFixedStepsInFrame, 50);
  world.Tick(1.0f / 30);
  EXPECT_EQ(world.lastFrame().fixedSteps, 50) << "the dropped time is not carried over";
  EXPECT_EQ(log.Count("more than 50 fixed steps"), 1);
  // A frame whose steps fit runs them all, and time keeps its pace again.
  Time::SetFixedDeltaTime(0.02f);
  world.Tick(0.1f);
  EXPECT_EQ(world.lastFrame().fixedSteps, 5);
}

TEST_F(CoreTest, AStepTooShortOrATimeScaleTooLargeIsRefused) {
  LogCapture log;
  struct Case {
    float fixedDeltaTime, timeScale;
    bool taken;
  } cases[] = {{1e-30f, 1, false},    {1e-6f, 1, false},      {0.00009f, 1, false}, {0.0001f, 1, true},
               {0.02f, 1e30f, false}, {0.02f, 100.5f, false}, {0.02f, 100, true},   {0.02f, INFINITY, false}};
  for (const Case& c : cases) {
    Time::SetFixedDeltaTime(0.02f);
    Time::SetTimeScale(1);
    const int before = log.Count(LogLevel::Error);
    Time::SetFixedDeltaTime(c.fixedDeltaTime);
    Time::SetTimeScale(c.timeScale);
    EXPECT_EQ(Time::fixedDeltaTime() == c.fixedDeltaTime && Time::timeScale() == c.timeScale, c.taken)
        << c.fixedDeltaTime << " " << c.timeScale;
    EXPECT_EQ(log.Count(LogLevel::Error) - before, c.taken ? 0 : 1);
  }
  EXPECT_GE(log.Count("at least 0.0001"), 3);
  EXPECT_GE(log.Count("from 0 to 100"), 3);
}

}  // namespace
}  // namespace vesk::test
