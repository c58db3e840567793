#pragma once
// Turns finger down/move/up events into the per-frame touch list (with phases
// and deltas) and the frame's ordered pointer transitions. Shared by the
// scripted and the SDL devices so both report touches the same way.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/input/pointer_event.h"
#include "platform/input/touch.h"

namespace vesk {

class TouchTracker {
 public:
  /// A finger touched down at `position` (pixels, origin bottom-left).
  void Down(int id, Vector2 position);
  /// A finger moved; false when that finger is not down.
  bool Move(int id, Vector2 position);
  /// A finger lifted; false when that finger is not down.
  bool Up(int id, Vector2 position);
  /// Lifts every finger where it is (focus lost, touch device gone).
  void ReleaseAll();
  /// Whether finger `id` is down (not yet lifted).
  bool IsDown(int id) const;
  /// This frame's touches and transitions; advances phases for the next frame.
  void Flush(std::vector<Touch>& touches, std::vector<PointerEvent>& events);
  /// Fingers looked at to find one by id, since the tracker was made: one a look-up, however many
  /// fingers are down (a script's thousands of taps in one frame cost no more each).
  size_t fingersVisited() const { return visited_; }

 private:
  struct Finger {
    int id = 0;
    Vector2 position;
    Vector2 reported;     // position in the last flushed frame
    bool fresh = true;    // down since the last flush: reports Began
    bool lifted = false;  // up, Ended still to report
    bool gone = false;    // Ended reported: dropped at the next flush
  };
  Finger* Find(int id);
  const Finger* Find(int id) const;

  std::vector<Finger> fingers_;           // in order of touch-down
  std::unordered_map<int, size_t> byId_;  // the finger not yet gone of each id: its place in fingers_
  std::vector<PointerEvent> events_;
  mutable size_t visited_ = 0;
};

}  // namespace vesk
