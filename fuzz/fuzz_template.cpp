// Templates from any bytes: read, then placed in a running scene and played
// for a frame, or refused with a message; never a crash.
#include "fuzz_support.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/io/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesk::fuzz::SetUpOnce();
  const std::string path = vesk::fuzz::WriteInput(data, size, "FuzzedTemplate.json");
  std::string error;
  auto asset = vesk::Prefab::StaticAssetType().load(path, error);
  if (!asset) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  vesk::World world;
  world.NewScene("Fuzz");
  auto* prefab = static_cast<vesk::Prefab*>(asset.get());
  if (prefab->root()) vesk::Instantiate(prefab->root(), vesk::Vector3(1, 2, 3), vesk::Quaternion::identity());
  world.Tick(1.0f / 60.0f);
  return 0;
}
