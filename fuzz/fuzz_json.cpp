// The JSON reader on any bytes: a value or one message, never a crash.
#include <string_view>

#include "fuzz_support.h"
#include "platform/io/json_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesk::Value value;
  std::string error;
  const bool ok = vesk::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), value, error);
  if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
