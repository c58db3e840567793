#pragma once
// Held flags for a set of buttons, fed by press/release events and read once
// per frame. A button pressed and released between two reads still reads as
// held for one frame, so a quick tap at a low frame rate is never lost.
#include <bitset>
#include <cstddef>

namespace vesk {

template <size_t N>
class TapLatch {
 public:
  /// A press (`down`) or release of button `i`.
  void Set(size_t i, bool down) {
    if (i >= N) return;
    if (down) {
      held_.set(i);
      pressedSinceRead_.set(i);
      releaseAfterRead_.reset(i);
    } else if (pressedSinceRead_.test(i)) {
      releaseAfterRead_.set(i);
    } else {
      held_.reset(i);
    }
  }
  /// Releases every button at once (focus lost, device gone).
  void ReleaseAll() {
    releaseAfterRead_ |= held_ & pressedSinceRead_;
    held_ &= pressedSinceRead_;
  }
  /// This frame's held flags; releases that came right after a press apply from the next read.
  std::bitset<N> Read() {
    std::bitset<N> out = held_;
    held_ &= ~releaseAfterRead_;
    releaseAfterRead_.reset();
    pressedSinceRead_.reset();
    return out;
  }
  /// Held now, as the next Read would report it.
  bool Held(size_t i) const { return i < N && held_.test(i); }

 private:
  std::bitset<N> held_, pressedSinceRead_, releaseAfterRead_;
};

}  // namespace vesk
