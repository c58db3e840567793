#pragma once
// When the next frame of a window session may start: a fixed schedule of one
// period a frame, so the rate holds at the period's and a late frame (or a
// sleep that overshoots) does not push every later one back. A session that
// falls behind by more than a frame starts the schedule again from now rather
// than rushing frames to catch up.
#include <chrono>

namespace vesk {

class FrameSchedule {
 public:
  using Clock = std::chrono::steady_clock;

  FrameSchedule(Clock::time_point start, Clock::duration period) : due_(start), period_(period) {}

  /// After a frame that ended at `now`: the time to sleep until before the next one (`now` when
  /// it is due already).
  Clock::time_point Next(Clock::time_point now) {
    due_ += period_;
    if (now > due_ + period_) due_ = now;
    return now < due_ ? due_ : now;
  }

 private:
  Clock::time_point due_;
  Clock::duration period_;
};

}  // namespace vesk
