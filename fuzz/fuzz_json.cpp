// The JSON reader on any bytes: a value or one message, never a crash, and
// exactly what nlohmann's parser makes of the same bytes: the same Values
// (member order, minus zero and every bit of each number included) or the
// same message, line, column and all.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/io/json_file.h"
#include "reference_json.h"

namespace {

bool Same(const vesk::Value& a, const vesk::Value& b) {
  using Kind = vesk::Value::Kind;
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Number: {
      const double x = a.asNumber(), y = b.asNumber();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Kind::Array:
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
      return true;
    case Kind::Object:
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i) {
        const auto& [ka, va] = a.asObject()[i];
        const auto& [kb, vb] = b.asObject()[i];
        if (ka != kb || !Same(va, vb)) return false;
      }
      return true;
    default:
      return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vesk::Value value, expected;
  std::string error, expectedError;
  const bool ok = vesk::ParseJson(text, value, error);
  if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
  const bool expectedOk = vesk::reference::ParseJson(text, expected, expectedError);
  if (ok != expectedOk || error != expectedError || (ok && !Same(value, expected))) {
    std::fprintf(stderr, "the reader: %s\nnlohmann:   %s\n", ok ? value.ToJson().c_str() : error.c_str(),
                 expectedOk ? expected.ToJson().c_str() : expectedError.c_str());
    __builtin_trap();
  }
  return 0;
}
