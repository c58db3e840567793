// PNG sprites of any bytes: decoded whole (every pixel there), or refused with a message.
#include "fuzz_support.h"
#include "platform/ui/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vesk::fuzz::WriteInput(data, size, "fuzzed.png");
  std::string error;
  auto sprite = vesk::Sprite::Load(path, error);
  if (!sprite && error.empty()) __builtin_trap();
  return 0;
}
