#pragma once
// A behaviour's calls by name at a later time (Invoke, InvokeRepeating): kept in a heap by when
// they fall due, so a frame finds its due calls without looking at the others.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace vesk {

struct MethodInfo;

class ScheduledCalls {
 public:
  /// Calls `method` on `owner` at game time `due`, then every `rate` seconds when `repeating`.
  void Add(Behaviour* owner, const MethodInfo* method, double due, float rate, bool repeating);
  bool IsScheduled(const Behaviour* owner, std::string_view method) const;  // empty name: any
  void Cancel(const Behaviour* owner, std::string_view method);             // empty name: all
  /// Makes the calls due by game time `now`, in time order, ties in the order they were asked
  /// for. A call asked for during the pass waits for the next one, even if due now.
  void RunDue(double now);
  void Clear();

 private:
  struct Call {
    Ref<Behaviour> owner;
    const MethodInfo* method;
    double due;
    float rate;
    bool repeating;
    uint64_t seq;    // when it was last asked for (a repeat waits behind calls already due)
    uint64_t order;  // when it was first asked for: ties of due time and seq
    bool cancelled = false;
  };
  // The heap's order: the earliest call on top.
  static bool Later(const Call& a, const Call& b);
  void Push(Call call);

  std::vector<Call> heap_;
  // Calls asked for while a pass runs; they join the heap after it.
  std::vector<Call> added_;
  bool running_ = false;
  bool cancelledSince_ = false;  // a call was cancelled since the last pass
  uint64_t seq_ = 0, order_ = 0;
};

}  // namespace vesk
