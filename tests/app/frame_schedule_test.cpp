// The window's frame schedule: frames start one period apart whatever each one took, a
// late frame costs only itself, and a session far behind starts the schedule again.
#include "app/frame_schedule.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using std::chrono::milliseconds;

TEST(FrameSchedule, HoldsTheRateAndStartsAgainWhenFarBehind) {
  const FrameSchedule::Clock::time_point t0{};
  FrameSchedule schedule(t0, milliseconds(16));
  struct Step {
    int endedAt, startsAt;  // ms after t0
  };
  // Frames of 5 ms sleep to the next slot; one of 20 ms (over its 16) starts the next at
  // once, and the one after is back on the 16 ms grid; 50 ms late is more than a frame
  // behind: the grid starts again from then.
  const Step steps[] = {{5, 16}, {21, 32}, {52, 52}, {53, 64}, {69, 80}, {130, 130}, {131, 146}};
  for (const Step& s : steps)
    EXPECT_EQ(schedule.Next(t0 + milliseconds(s.endedAt)), t0 + milliseconds(s.startsAt))
        << "frame ending at " << s.endedAt << " ms";
}

}  // namespace
}  // namespace vesk
