/*
 * Follows sounds without making any: each voice is a play head in seconds that Update moves,
 * ending the voice when it reaches the clip's length. While recording is on, Play also logs an
 * entry, and SetParams widens its pitch range and peak gain for as long as the voice lives. Voices
 * refer to their entries by index into plays_, so the two lists have to be kept consistent.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/audio/audio_clip.h"

namespace vesk {

// Voices are kept in id order (new voices get ever larger ids), so finding one is a binary search
// however many sounds overlap.
NullAudioBackend::Voice* NullAudioBackend::Find(uint64_t voice) {
  auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                             [](const Voice& v, uint64_t id) { return v.id < id; });
  // The search gives the first id not below the one wanted, so it must be compared: among 3, 5 and
  // 9, looking for 6 lands on 9 and returns null. The pointer holds only until voices_ next
  // changes.
  return it != voices_.end() && it->id == voice ? &*it : nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(uint64_t voice) const {
  return const_cast<NullAudioBackend*>(this)->Find(voice);
}

void NullAudioBackend::Play(const AudioPlayRequest& request) {
  if (!request.clip) return;
  Voice v;
  if (recording_) {
    // Taken before the push, so it is the index of the entry about to be added.
    v.record = plays_.size();
    plays_.push_back(AudioPlayRecord{request.clip->name(), request.params.pitch, request.params.volume,
                                     request.gameTime, request.sourceName, request.oneShot, request.loop,
                                     request.params.pitch, request.params.pitch, request.params.volume});
  }
  v.id = request.voice;
  v.length = static_cast<double>(request.clip->length());
  v.pitch = request.params.pitch;
  v.loop = request.loop;
  // Inserting at this position keeps the id order Find relies on; a repeated id overwrites its
  // voice instead of adding a second.
  auto it = std::lower_bound(voices_.begin(), voices_.end(), request.voice,
                             [](const Voice& x, uint64_t id) { return x.id < id; });
  if (it != voices_.end() && it->id == request.voice)
    *it = v;
  else
    voices_.insert(it, v);
}

void NullAudioBackend::Stop(uint64_t voice) {
  if (Voice* v = Find(voice)) voices_.erase(voices_.begin() + (v - voices_.data()));
}

void NullAudioBackend::SetPaused(uint64_t voice, bool paused) {
  if (Voice* v = Find(voice)) v->paused = paused;
}

bool NullAudioBackend::IsPlaying(uint64_t voice) const {
  const Voice* v = Find(voice);
  return v && !v->paused;
}

void NullAudioBackend::SetParams(uint64_t voice, const AudioVoiceParams& params) {
  Voice* v = Find(voice);
  if (!v) return;
  v->pitch = params.pitch;
  // kNoRecord is the largest size_t, so this one test also skips voices that have no entry.
  if (v->record < plays_.size()) {
    AudioPlayRecord& r = plays_[v->record];
    r.lowestPitch = std::min(r.lowestPitch, params.pitch);
    r.highestPitch = std::max(r.highestPitch, params.pitch);
    r.loudest = std::max(r.loudest, params.volume);
  }
}

void NullAudioBackend::ClearPlays() {
  plays_.clear();
  // Without this, a voice still playing with index 0 would write its changes into the first play
  // recorded after the clear.
  for (Voice& v : voices_) v.record = kNoRecord;
}

void NullAudioBackend::Update(float unscaledDeltaTime) {
  if (held_) return;
  // Speed counts whatever its sign: at pitch 2 or -2, a step of 0.25 s moves the head 0.5 s, so a
  // one-second clip ends after half a second.
  for (Voice& v : voices_)
    if (!v.paused)
      v.position += static_cast<double>(unscaledDeltaTime) * std::fabs(static_cast<double>(v.pitch));
  // A looping voice, or one at pitch 0, never ends by itself.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.length; });
}

}  // namespace vesk
