#pragma once
// A file's bytes, for tests that compare what the program wrote or read.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vesk::test {

/// The whole file at `p` (empty when it cannot be read).
inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace vesk::test
