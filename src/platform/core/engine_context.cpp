#include "platform/core/engine_context.h"

#include <algorithm>

namespace vesk {
namespace {
// Live contexts in the order they were made; the last one is current.
std::vector<EngineContext*>& Live() {
  static std::vector<EngineContext*> live;
  return live;
}
}  // namespace

EngineContext::EngineContext(ProcessTag) {}

EngineContext::EngineContext() : stacked_(true) {
  Live().push_back(this);
}

EngineContext::~EngineContext() {
  if (!stacked_) return;
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

EngineContext& EngineContext::Current() {
  auto& live = Live();
  if (!live.empty()) return *live.back();
  static EngineContext process{ProcessTag{}};
  return process;
}

std::size_t EngineContext::NextSlot() {
  static std::size_t next = 0;
  return next++;
}

}  // namespace vesk
