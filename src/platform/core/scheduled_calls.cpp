#include "platform/core/scheduled_calls.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <string>
#include <utility>

#include "platform/core/type_info.h"

namespace vesk {

bool ScheduledCalls::Later(const Call& a, const Call& b) {
  if (a.due != b.due) return a.due > b.due;
  if (a.seq != b.seq) return a.seq > b.seq;
  return a.order > b.order;
}

void ScheduledCalls::Push(Call call) {
  heap_.push_back(std::move(call));
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void ScheduledCalls::Add(Behaviour* owner, const MethodInfo* method, double due, float rate, bool repeating) {
  Call call{owner, method, due, rate, repeating, ++seq_, ++order_};
  if (running_)
    added_.push_back(std::move(call));
  else
    Push(std::move(call));
}

bool ScheduledCalls::IsScheduled(const Behaviour* owner, std::string_view method) const {
  for (const std::vector<Call>* calls : {&heap_, &added_})
    for (const Call& c : *calls) {
      if (c.cancelled || c.owner.get() != owner) continue;
      if (method.empty() || c.method->name == method) return true;
    }
  return false;
}

void ScheduledCalls::Cancel(const Behaviour* owner, std::string_view method) {
  for (std::vector<Call>* calls : {&heap_, &added_})
    for (Call& c : *calls)
      if (!c.cancelled && c.owner.get() == owner && (method.empty() || c.method->name == method))
        c.cancelled = cancelledSince_ = true;
}

void ScheduledCalls::RunDue(double now) {
  const uint64_t lastSeq = seq_;
  running_ = true;
  while (!heap_.empty()) {
    Call& top = heap_.front();
    if (!top.cancelled && top.due > now) break;
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    Call call = std::move(heap_.back());
    heap_.pop_back();
    Behaviour* owner = call.owner.get();
    if (call.cancelled || !owner) continue;
    const MethodInfo* m = call.method;
    if (call.repeating) {
      // Back in the heap before the call, so the method can cancel its own repeats.
      call.due += static_cast<double>(call.rate);
      call.seq = ++seq_;                        // a repeat waits behind calls already due
      if (call.due <= now) call.seq = lastSeq;  // several repeats due in one long frame run in turn
      Push(std::move(call));
    }
    m->call(*owner, Value());
  }
  running_ = false;
  for (Call& c : added_) Push(std::move(c));
  added_.clear();
  // Cancelled calls far in the future leave now rather than when they would have come due.
  if (cancelledSince_) {
    std::erase_if(heap_, [](const Call& c) { return c.cancelled; });
    std::make_heap(heap_.begin(), heap_.end(), Later);
    cancelledSince_ = false;
  }
}

void ScheduledCalls::Clear() {
  heap_.clear();
  added_.clear();
  cancelledSince_ = false;
}

}  // namespace vesk
