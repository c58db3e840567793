#pragma once
// Values by name, kept in name order, that a frame's input state fills afresh every frame: the
// names a script holds (virtual buttons, virtual axes). Clearing keeps the room of the entries
// and of their names, so a frame that names what the last one named allocates nothing.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

template <class T>
class NamedValues {
 public:
  struct Entry {
    std::string name;
    T value{};
  };

  NamedValues() = default;
  NamedValues(const NamedValues&) = default;
  NamedValues& operator=(const NamedValues&) = default;
  // The room moves with the values; what is left behind is empty.
  NamedValues(NamedValues&& other) noexcept : slots_(std::move(other.slots_)), count_(other.count_) {
    other.slots_.clear();
    other.count_ = 0;
  }
  NamedValues& operator=(NamedValues&& other) noexcept {
    if (this == &other) return *this;
    slots_ = std::move(other.slots_);
    count_ = other.count_;
    other.slots_.clear();
    other.count_ = 0;
    return *this;
  }

  const Entry* begin() const { return slots_.data(); }
  const Entry* end() const { return slots_.data() + count_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  /// The value named `name`, or null.
  const T* Find(std::string_view name) const {
    const Entry* e = LowerBound(name);
    return e != end() && e->name == name ? &e->value : nullptr;
  }

  /// The value named `name`, added (as T{}) in its place when missing.
  T& operator[](std::string_view name) {
    const size_t at = static_cast<size_t>(LowerBound(name) - begin());
    if (at < count_ && slots_[at].name == name) return slots_[at].value;
    if (count_ == slots_.size()) slots_.emplace_back();
    Entry& spare = slots_[count_];
    spare.name.assign(name.data(), name.size());
    spare.value = T{};
    // The new entry moves from the end of the live ones into its place.
    std::rotate(slots_.begin() + static_cast<std::ptrdiff_t>(at),
                slots_.begin() + static_cast<std::ptrdiff_t>(count_),
                slots_.begin() + static_cast<std::ptrdiff_t>(count_ + 1));
    ++count_;
    return slots_[at].value;
  }

  /// Forgets every value, keeping the room.
  void clear() { count_ = 0; }

  friend bool operator==(const NamedValues& a, const NamedValues& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Entry& x, const Entry& y) { return x.name == y.name && x.value == y.value; });
  }

 private:
  const Entry* LowerBound(std::string_view name) const {
    return std::lower_bound(begin(), end(), name,
                            [](const Entry& e, std::string_view n) { return e.name < n; });
  }

  std::vector<Entry> slots_;  // the live entries first, in name order, then spare room
  size_t count_ = 0;
};

}  // namespace vesk
