#include "platform/core/engine_context.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VESK_LEAK_CHECKED 1
#endif
#endif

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
#ifdef VESK_LEAK_CHECKED
  static EngineContext process{ProcessTag{}};
  return process;
#else
  // The process-wide context lasts as long as the program. What it holds at the end (the loaded
  // assets, the templates and their objects, the settings) is memory alone, written nowhere as it
  // goes, which the system takes back at exit at once instead of block by block. Builds with
  // LeakSanitizer destroy it as any static, so that what its records free stays checked.
  static EngineContext& process = *new EngineContext(ProcessTag{});
  return process;
#endif
}

std::size_t EngineContext::NextSlot() {
  static std::size_t next = 0;
  return next++;
}

}  // namespace vesk
