#pragma once
// The behaviours' routines (StartCoroutine): each one resumed when what it waits for comes
// (the next frame, game seconds, the end of the frame), and stopped and forgotten through
// one path whoever ends it (its owner, the scene going, the routine finishing).
#include <coroutine>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace vesk {

class Routines {
 public:
  /// The world's clock as a routine sees it when it yields.
  struct Now {
    double time;
    int frameCount;
    bool inTick;  // inside a frame: "next frame" is the one after this
  };

  Routines() = default;
  ~Routines() { Clear(); }
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  /// Runs `handle` to its first wait and keeps it for `owner`; its id.
  RoutineId Start(Behaviour* owner, Routine::Handle handle, const Now& now);
  /// Resumes the routines whose wait is over: at the end of the frame those waiting for it,
  /// else the others. Routines started during the pass wait for the next.
  void Resume(bool endOfFrame, const Now& now);
  void Stop(const Behaviour* owner, RoutineId id);
  void StopAll(const Behaviour* owner);
  /// Stops every routine (the scene goes; a running one ends when it next yields).
  void Clear();

 private:
  struct Entry {
    Ref<Behaviour> owner;
    Routine::Handle handle;
    RoutineId id;
    RoutineWait::Kind wait = RoutineWait::Kind::None;
    double resumeAt = 0;
    int resumeFrame = 0;
    bool dead = false;
    bool running = false;
  };
  void ResumeOne(Entry& entry, const Now& now);
  /// The one way a routine ends: a running one is marked and ends when it yields; another one's
  /// frame is freed at once.
  static void Forget(Entry& entry);

  std::vector<Entry> entries_;
  RoutineId next_ = 1;
};

}  // namespace vesk
