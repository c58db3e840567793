// Input bindings of any bytes: read, or refused with every problem named.
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/input/input_bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesk::InputBindings bindings;
  std::vector<std::string> problems;
  const bool ok = vesk::InputBindings::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                             "input.json", bindings, problems);
  if (!ok && problems.empty()) __builtin_trap();
  return 0;
}
