#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Door::Open() {
//     co_await WaitForSeconds(1.5f);   // scaled game time
//     co_await NextFrame();            // after next frame's Update
//     co_await WaitForEndOfFrame();    // at the end of this frame
//   }
//   StartCoroutine(Open());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace vesk {

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Seconds, NextFrame, EndOfFrame };
  Kind kind = Kind::None;
  float seconds = 0;
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForEndOfFrame {};
struct NextFrame {};

using RoutineId = uint64_t;

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Routines start suspended; StartCoroutine runs them to their first wait at once.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    struct Awaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitForSeconds w) {
      wait = {RoutineWait::Kind::Seconds, w.seconds};
      return {};
    }
    Awaiter await_transform(NextFrame) {
      wait = {RoutineWait::Kind::NextFrame, 0};
      return {};
    }
    Awaiter await_transform(WaitForEndOfFrame) {
      wait = {RoutineWait::Kind::EndOfFrame, 0};
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Gives up ownership of the coroutine frame (the world takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

}  // namespace vesk
