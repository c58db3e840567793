/*
 * Sums the current voices into interleaved stereo floats. Play stores a voice under its id, the
 * setters change it in place, and Mix moves its play head and erases it once it has run out, so
 * being in the map is what marks a voice as not yet ended. Gains are worked out once per voice in
 * each Mix call, so new parameters or a new listener pose are heard from the next block on.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/math/mathf.h"

namespace vesk {

// Mix divides by this rate, so zero or a negative value becomes 48000.
AudioMixer::AudioMixer(int outputFrequency)
    : outputFrequency_(outputFrequency > 0 ? outputFrequency : 48000) {}

// A null or empty clip is ignored and its id stays unknown. An id already in use has its voice
// replaced.
void AudioMixer::Play(const AudioPlayRequest& request) {
  if (!request.clip || request.clip->samples() == 0) return;
  request.clip->data();  // decoded here, on the game's thread, rather than in the middle of a mix
  Voice v;
  v.clip = request.clip;
  v.params = request.params;
  v.loop = request.loop;
  // A negative pitch plays the clip backwards from its end.
  if (v.params.pitch < 0) v.position = request.clip->samples() - 1;
  voices_[request.voice] = std::move(v);
}

void AudioMixer::SetPaused(uint64_t voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

// False for a paused voice as well as for an ended one; a caller that must tell them apart has to
// remember the pause itself.
bool AudioMixer::IsPlaying(uint64_t voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && !it->second.paused;
}

void AudioMixer::SetParams(uint64_t voice, const AudioVoiceParams& params) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void AudioMixer::SetListener(Vector3 position, Quaternion rotation) {
  listenerPosition_ = position;
  listenerRotation_ = rotation;
}

void AudioMixer::Gains(const Voice& v, float& left, float& right) const {
  const float gain = Mathf::Max(0.0f, v.params.volume) * Mathf::Max(0.0f, masterVolume);
  const float blend = Mathf::Clamp01(v.params.spatialBlend);
  float attenuation = 1.0f, pan = 0.0f;
  if (blend > 0.0f) {
    const Vector3 offset = v.params.position - listenerPosition_;
    // The lower bound keeps the division below away from zero, and maxD is raised to minD if
    // needed so that Clamp gets an ordered range.
    const float minD = Mathf::Max(v.params.minDistance, 1e-3f);
    const float maxD = Mathf::Max(v.params.maxDistance, minD);
    const float d = Mathf::Clamp(offset.magnitude(), minD, maxD);
    attenuation = minD / d;  // inverse-distance roll-off, flat beyond maxDistance
    // A source on top of the listener has no usable direction, so its pan stays centred.
    if (offset.sqrMagnitude() > 1e-8f)
      pan = Vector3::Dot(offset.normalized(), listenerRotation_ * Vector3::right);
  }
  // Blend moves between flat and attenuated gain: with minDistance 1 and a distance of 4,
  // attenuation is 0.25, and a blend of 0.5 gives 0.625 of the gain.
  const float g = gain * (1.0f + (attenuation - 1.0f) * blend);
  pan *= blend;
  // Panning only turns down the far ear: a pan of 0.5 gives left half of g and right all of it.
  left = g * Mathf::Min(1.0f, 1.0f - pan);
  right = g * Mathf::Min(1.0f, 1.0f + pan);
}

void AudioMixer::Mix(float* out, int frames) {
  // Voices are added onto the buffer, so it must start silent, even when there are none.
  std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const AudioClip& clip = *v.clip;
    const std::vector<float>& data = clip.data();
    const int count = clip.samples();
    const int ch = clip.channels();
    bool finished = false;
    if (!v.paused) {
      float gl, gr;
      Gains(v, gl, gr);
      // Clip frames per output frame: a 24000 Hz clip at pitch 1 into 48000 Hz output moves 0.5 a
      // frame, so every other output frame is interpolated.
      const double step = static_cast<double>(v.params.pitch) * clip.frequency() / outputFrequency_;
      for (int f = 0; f < frames; ++f) {
        if (v.position < 0 || v.position >= count) {
          if (!v.loop || step == 0.0) {
            finished = true;
            break;
          }
          // Wraps in either direction and keeps the fraction: with 100 frames, 100.5 becomes 0.5
          // and -0.25 becomes 99.75.
          v.position = std::fmod(v.position, static_cast<double>(count));
          if (v.position < 0) v.position += count;
        }
        const int i0 = static_cast<int>(v.position);
        // After the last frame a loop blends towards its first one, while a single play holds its
        // last sample rather than reading past the data.
        const int i1 = i0 + 1 < count ? i0 + 1 : (v.loop ? 0 : i0);
        const float t = static_cast<float>(v.position - i0);
        float l = data[static_cast<size_t>(i0 * ch)] +
                  (data[static_cast<size_t>(i1 * ch)] - data[static_cast<size_t>(i0 * ch)]) * t;
        float r = l;
        if (ch == 2) {
          const float r0 = data[static_cast<size_t>(i0 * 2 + 1)], r1 = data[static_cast<size_t>(i1 * 2 + 1)];
          r = r0 + (r1 - r0) * t;
        }
        out[2 * f] += l * gl;
        out[2 * f + 1] += r * gr;
        v.position += step;
      }
    }
    if (finished)
      it = voices_.erase(it);
    else
      ++it;
  }
}

}  // namespace vesk
