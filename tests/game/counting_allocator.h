#pragma once
// Counts every C++ heap allocation of a test program, for tests that prove a
// steady frame allocates nothing. It replaces the global operator new and
// delete, so exactly one .cpp file of a test program includes it.
#include <atomic>
#include <cstdlib>
#include <new>

namespace vesk::test {

/// Allocations through operator new since the program started.
inline std::atomic<long long> g_allocations{0};

inline void* CountedNew(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace vesk::test

// Every plain form is replaced, so that what one form allocates another never frees (the
// sanitizers check the pairing); the aligned forms stay the library's, paired among themselves.
// GCC cannot see that these pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  return vesk::test::CountedNew(n);
}
void* operator new[](std::size_t n) {
  return vesk::test::CountedNew(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return vesk::test::CountedNew(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return vesk::test::CountedNew(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop
