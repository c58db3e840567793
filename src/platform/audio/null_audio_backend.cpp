#include "platform/audio/null_audio_backend.h"

#include <cmath>

#include "platform/audio/audio_clip.h"

namespace vesk {

NullAudioBackend::Voice* NullAudioBackend::Find(uint64_t voice) {
  for (Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(uint64_t voice) const {
  return const_cast<NullAudioBackend*>(this)->Find(voice);
}

void NullAudioBackend::Play(const AudioPlayRequest& request) {
  if (!request.clip) return;
  if (recording_)
    plays_.push_back(AudioPlayRecord{request.clip->name(), request.params.pitch, request.params.volume,
                                     request.gameTime, request.sourceName, request.oneShot, request.loop});
  Voice v;
  v.id = request.voice;
  v.length = request.clip->length();
  v.pitch = request.params.pitch;
  v.loop = request.loop;
  if (Voice* existing = Find(request.voice))
    *existing = v;
  else
    voices_.push_back(v);
}

void NullAudioBackend::Stop(uint64_t voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::SetPaused(uint64_t voice, bool paused) {
  if (Voice* v = Find(voice)) v->paused = paused;
}

bool NullAudioBackend::IsPlaying(uint64_t voice) const {
  const Voice* v = Find(voice);
  return v && !v->paused;
}

void NullAudioBackend::SetParams(uint64_t voice, const AudioVoiceParams& params) {
  if (Voice* v = Find(voice)) v->pitch = params.pitch;
}

void NullAudioBackend::Update(float unscaledDeltaTime) {
  for (Voice& v : voices_)
    if (!v.paused)
      v.position += static_cast<double>(unscaledDeltaTime) * std::fabs(static_cast<double>(v.pitch));
  // A looping voice, or one at pitch 0, never ends by itself.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.length; });
}

}  // namespace vesk
