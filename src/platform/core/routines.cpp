#include "platform/core/routines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/type_info.h"

namespace vesk {

void Routines::Forget(Entry& e) {
  e.dead = true;
  if (e.running || !e.handle) return;
  e.handle.destroy();
  e.handle = {};
}

RoutineId Routines::Start(Behaviour* owner, Routine::Handle handle, const Now& now) {
  Entry e;
  e.owner = owner;
  e.handle = handle;
  e.id = next_++;
  entries_.push_back(e);
  ResumeOne(entries_.back(), now);
  return e.id;
}

void Routines::ResumeOne(Entry& entry, const Now& now) {
  RoutineId id = entry.id;
  Routine::Handle h = entry.handle;
  entry.running = true;
  entry.wait = RoutineWait::Kind::None;
  h.resume();
  // The list may have grown while the routine ran: find the entry again.
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& r) { return r.id == id; });
  if (it == entries_.end()) return;
  it->running = false;
  if (it->dead || h.done()) {
    Forget(*it);
    return;
  }
  const RoutineWait& w = h.promise().wait;
  float seconds = w.seconds;
  if (w.kind == RoutineWait::Kind::Seconds && !std::isfinite(seconds)) {
    // A NaN wait would never come due and the routine would hang unseen.
    Behaviour* owner = it->owner.get();
    Log::Error("WaitForSeconds: " + std::to_string(seconds) + " is not a number of seconds (routine of " +
               (owner ? owner->GetType().name + " on \"" + owner->name() + "\""
                      : std::string("a destroyed component")) +
               "); it waits one frame instead");
    seconds = 0;
  }
  it->wait = w.kind;
  // Between frames (set-up code, Awake at load) the next frame is the one
  // about to run, whose frameCount is still the current one.
  it->resumeFrame = now.frameCount + (now.inTick ? 1 : 0);
  it->resumeAt = now.time + static_cast<double>(seconds);
}

void Routines::Resume(bool endOfFrame, const Now& now) {
  size_t count = entries_.size();  // routines started during this pass wait for the next
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    Entry& r = entries_[i];
    if (r.dead || !r.handle || r.running) continue;
    if (!r.owner.get()) {
      Forget(r);
      continue;
    }
    bool due = false;
    switch (r.wait) {
      case RoutineWait::Kind::EndOfFrame:
        due = endOfFrame;
        break;
      case RoutineWait::Kind::NextFrame:
        due = !endOfFrame && now.frameCount >= r.resumeFrame;
        break;
      case RoutineWait::Kind::Seconds:
        due = !endOfFrame && now.frameCount >= r.resumeFrame && now.time + 1e-9 >= r.resumeAt;
        break;
      case RoutineWait::Kind::None:
        due = !endOfFrame;
        break;
    }
    if (due) ResumeOne(entries_[i], now);
  }
  std::erase_if(entries_, [](const Entry& r) { return r.dead && !r.running; });
}

void Routines::Stop(const Behaviour* owner, RoutineId id) {
  for (auto& r : entries_)
    if (r.id == id && r.owner.get() == owner) Forget(r);
}

void Routines::StopAll(const Behaviour* owner) {
  for (auto& r : entries_)
    if (r.owner.get() == owner) Forget(r);
}

void Routines::Clear() {
  for (auto& r : entries_) Forget(r);
  std::erase_if(entries_, [](const Entry& r) { return !r.handle; });
}

}  // namespace vesk
