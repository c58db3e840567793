// Animation clips and controllers of any bytes: loaded, or refused with a message.
#include "fuzz_support.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesk::fuzz::SetUpOnce();
  const std::string path = vesk::fuzz::WriteInput(data, size, "fuzzed_animation.json");
  for (const vesk::AssetType* type :
       {&vesk::AnimationClip::StaticAssetType(), &vesk::AnimatorController::StaticAssetType()}) {
    std::string error;
    if (!type->load(path, error) && error.empty()) __builtin_trap();
  }
  return 0;
}
