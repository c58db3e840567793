#include "platform/audio/null_audio_backend.h"

#include <cmath>

#include "platform/audio/audio_clip.h"

namespace vesk {

void NullAudioBackend::Play(const AudioPlayRequest& request) {
  if (!request.clip) return;
  plays_.push_back(AudioPlayRecord{request.clip->name(), request.params.pitch, request.params.volume, request.gameTime,
                                   request.sourceName, request.oneShot, request.loop});
  Voice v;
  v.length = static_cast<double>(request.clip->length());
  v.pitch = request.params.pitch;
  v.loop = request.loop;
  voices_[request.voice] = v;
}

void NullAudioBackend::Stop(uint64_t voice) { voices_.erase(voice); }

void NullAudioBackend::SetPaused(uint64_t voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

bool NullAudioBackend::IsPlaying(uint64_t voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && !it->second.paused;
}

void NullAudioBackend::SetParams(uint64_t voice, const AudioVoiceParams& params) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.pitch = params.pitch;
}

void NullAudioBackend::Update(float unscaledDeltaTime) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (!v.paused) v.position += static_cast<double>(unscaledDeltaTime) * std::fabs(static_cast<double>(v.pitch));
    // A looping voice, or one at pitch 0, never ends by itself.
    if (!v.loop && v.position >= v.length)
      it = voices_.erase(it);
    else
      ++it;
  }
}

}  // namespace vesk
