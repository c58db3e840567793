// Thousands of fingers down in one frame (a script's taps) are found by id in one look each:
// the frame's touches cost in proportion to their number.
#include <gtest/gtest.h>

#include "platform/input/touch_tracker.h"

namespace vesk {
namespace {

TEST(ManyTaps, EveryFingerOfAFrameIsFoundInOneLook) {
  constexpr int kTaps = 20000;
  TouchTracker tracker;
  std::vector<Touch> touches;
  std::vector<PointerEvent> events;
  for (int id = 0; id < kTaps; ++id) tracker.Down(id, Vector2(static_cast<float>(id % 1280), 100));
  tracker.Flush(touches, events);
  ASSERT_EQ(touches.size(), static_cast<size_t>(kTaps));
  ASSERT_EQ(events.size(), static_cast<size_t>(kTaps));
  // Next frame every finger lifts where it touched, as a tap does.
  for (int id = 0; id < kTaps; ++id) EXPECT_TRUE(tracker.Up(id, Vector2(static_cast<float>(id % 1280), 100)));
  tracker.Flush(touches, events);
  ASSERT_EQ(events.size(), static_cast<size_t>(kTaps));
  EXPECT_EQ(events.back().pointerId, kTaps - 1);
  EXPECT_EQ(events.back().phase, PointerPhase::Up);
  tracker.Flush(touches, events);
  EXPECT_TRUE(touches.empty());
  // Each down, up and lift looked at no more than a finger or two.
  EXPECT_LE(tracker.fingersVisited(), static_cast<size_t>(2 * kTaps));
  EXPECT_FALSE(tracker.IsDown(5));
  // An id comes back after its finger is gone.
  tracker.Down(5, Vector2(1, 1));
  EXPECT_TRUE(tracker.IsDown(5));
}

}  // namespace
}  // namespace vesk
