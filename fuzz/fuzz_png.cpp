// PNG sprites of any bytes: refused with a message when loaded, or when decoded, or decoded whole
// (every pixel there).
#include "fuzz_support.h"
#include "platform/ui/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vesk::fuzz::WriteInput(data, size, "fuzzed.png");
  std::string error;
  auto sprite = vesk::Sprite::Load(path, error);
  if (!sprite) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (!sprite->Decode(error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const size_t pixels = static_cast<size_t>(sprite->width()) * static_cast<size_t>(sprite->height()) * 4;
  if (sprite->pixels().size() != pixels) __builtin_trap();
  return 0;
}
