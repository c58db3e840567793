#pragma once
// Per-run engine state: the screen size, the cursor's lock, the preferences,
// the assets folder, the phone flag, the physics' gravity and whether queries
// hit triggers. Each module keeps its own state record in the current context,
// so a fresh context is a fresh run (every test makes one and nothing carries
// over from the one before). Without any context made, a process-wide one
// serves.
#include <cstddef>
#include <memory>
#include <vector>

namespace vesk {

class EngineContext {
 public:
  /// Makes a fresh context and makes it current until it is destroyed.
  EngineContext();
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  /// The most recently made context still alive (the process-wide one when none is).
  static EngineContext& Current();

  /// This context's record of type `T`, made with its defaults on first use.
  template <class T>
  T& Get() {
    static const std::size_t slot = NextSlot();
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    auto& p = slots_[slot];
    if (!p) p = std::make_shared<T>();
    return *static_cast<T*>(p.get());
  }

 private:
  struct ProcessTag {};
  explicit EngineContext(ProcessTag);
  static std::size_t NextSlot();
  std::vector<std::shared_ptr<void>> slots_;
  bool stacked_ = false;
};

}  // namespace vesk
