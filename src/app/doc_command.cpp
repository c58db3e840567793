// `vesk doc`: prints the component reference (docs/components.md is its output).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/component_reference.h"

namespace vesk {

int DocCommand(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "vesk doc: takes no arguments (got \"%s\")\n", args[0].c_str());
    return kExitBadArguments;
  }
  const std::string text = ComponentReference();
  // A write that fits in stdio's buffer reports success before the bytes reach the file or pipe,
  // so a full disk may show up only at the flush. Both are checked before the command reports
  // success.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "vesk doc: could not write the reference\n");
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace vesk
