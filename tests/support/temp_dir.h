#pragma once
// A scratch folder of its own for a test: named after the test, the process
// and a random tag, so two runs of the suite at once never share one; removed
// with everything in it when the TempDir goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace vesk::test {

class TempDir {
 public:
  explicit TempDir(std::string_view label) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "vesk-" + std::string(label);
    if (info) name += std::string("-") + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    std::random_device random;
    // Appended piece by piece: g++ 12 at -O2 and above reads `"-" + std::to_string(...)` here as an
    // overlapping memcpy of impossible size (a -Wrestrict false positive in <string>).
    name += '-';
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(random());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& sub) const { return path_ / sub; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace vesk::test
