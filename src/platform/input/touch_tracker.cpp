#include "platform/input/touch_tracker.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vesk {

TouchTracker::Finger* TouchTracker::Find(int id) {
  return const_cast<Finger*>(static_cast<const TouchTracker*>(this)->Find(id));
}

const TouchTracker::Finger* TouchTracker::Find(int id) const {
  auto it = byId_.find(id);
  if (it == byId_.end()) return nullptr;
  ++visited_;
  return &fingers_[it->second];
}

bool TouchTracker::IsDown(int id) const {
  const Finger* f = Find(id);
  return f && !f->lifted;
}

void TouchTracker::Down(int id, Vector2 position) {
  Finger* f = Find(id);
  if (f && !f->lifted) {
    // A second down for a finger already down: it can only have moved there.
    Move(id, position);
    return;
  }
  if (f) {
    // Lifted and touched again before the frame saw the lift: the finger
    // simply stays down; the UI still gets the up and the new down.
    f->lifted = false;
    f->position = position;
  } else {
    byId_[id] = fingers_.size();
    fingers_.push_back(Finger{id, position, position});
  }
  events_.push_back(PointerEvent{id, PointerPhase::Down, position, Vector2()});
}

bool TouchTracker::Move(int id, Vector2 position) {
  Finger* f = Find(id);
  if (!f || f->lifted) return false;
  Vector2 delta(position.x - f->position.x, position.y - f->position.y);
  f->position = position;
  if (delta.x != 0 || delta.y != 0) events_.push_back(PointerEvent{id, PointerPhase::Move, position, delta});
  return true;
}

bool TouchTracker::Up(int id, Vector2 position) {
  Finger* f = Find(id);
  if (!f || f->lifted) return false;
  Vector2 delta(position.x - f->position.x, position.y - f->position.y);
  f->position = position;
  f->lifted = true;
  events_.push_back(PointerEvent{id, PointerPhase::Up, position, delta});
  return true;
}

void TouchTracker::ReleaseAll() {
  for (Finger& f : fingers_)
    if (!f.gone && !f.lifted) Up(f.id, f.position);
}

void TouchTracker::Flush(std::vector<Touch>& touches, std::vector<PointerEvent>& events) {
  if (std::erase_if(fingers_, [](const Finger& f) { return f.gone; })) {
    byId_.clear();
    for (size_t i = 0; i < fingers_.size(); ++i) byId_[fingers_[i].id] = i;
  }
  touches.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    if (f.fresh) {
      // A finger that came and went inside one frame still shows Began here
      // and Ended in the next frame, so per-frame readers see the tap.
      t.phase = TouchPhase::Began;
      f.fresh = false;
    } else {
      t.deltaPosition = Vector2(f.position.x - f.reported.x, f.position.y - f.reported.y);
      if (f.lifted) {
        t.phase = TouchPhase::Ended;
        f.gone = true;
        byId_.erase(f.id);
      } else {
        t.phase =
            (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
      }
    }
    f.reported = f.position;
    touches.push_back(t);
  }
  events = std::move(events_);
  events_.clear();
}

}  // namespace vesk
