#pragma once
// For tests that run the vesk program from the outside: a file's bytes, and
// one run of the program in the test data folder (assets/ is there) with its
// standard output and error kept in a scratch folder.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_text.h"

namespace vesk::test {

struct VeskResult {
  int code;
  std::string err;
};

/// Runs `VESK_EXE args` from tests/app/data; `prefix` goes before the program (an environment,
/// or a wrapper such as unshare). Output lands in `scratch`/out and `scratch`/err.
inline VeskResult RunVesk(const std::string& args, const std::filesystem::path& scratch,
                          const std::string& prefix = "") {
  const std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "/tests/app/data' && " + prefix + " '" +
                          std::string(VESK_EXE) + "' " + args + " >'" + (scratch / "out").string() + "' 2>'" +
                          (scratch / "err").string() + "'";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(scratch / "err")};
}

}  // namespace vesk::test
