// WAV decoding of any bytes: a clip whose samples are all there, or a message.
#include "fuzz_support.h"
#include "platform/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto clip = vesk::AudioClip::Decode(data, size, "fuzzed.wav", error);
  if (!clip && error.empty()) __builtin_trap();
  if (clip && (clip->channels() <= 0 || clip->frequency() <= 0)) __builtin_trap();
  return 0;
}
