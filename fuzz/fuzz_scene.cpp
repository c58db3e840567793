// Whole scenes from any bytes: loaded into a world and played for two frames,
// or refused with a message; never a crash.
#include "fuzz_support.h"
#include "platform/core/world.h"
#include "platform/io/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesk::fuzz::SetUpOnce();
  const std::string path = vesk::fuzz::WriteInput(data, size, "Fuzzed.json");
  vesk::World world;
  std::string error;
  if (vesk::SceneFile::LoadIntoWorld(world, path, "Fuzzed", error)) {
    world.Tick(1.0f / 60.0f);
    world.Tick(1.0f / 60.0f);
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
