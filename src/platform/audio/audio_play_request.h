#pragma once
// What a source asks a backend to play, and the settings a playing voice follows.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/vector3.h"

namespace vesk {

class AudioClip;

/// Settings of a playing voice, refreshed every frame from its source.
struct AudioVoiceParams {
  /// Linear gain, 0..1 (source volume × one-shot scale, 0 when muted).
  float volume = 1.0f;
  /// Playback speed and pitch factor (2 = an octave up and twice as fast).
  float pitch = 1.0f;
  /// 0 plays flat (2D), 1 fully positioned (3D: attenuated and panned from the listener).
  float spatialBlend = 0.0f;
  /// World position of the source, metres.
  Vector3 position;
  /// Metres within which a 3D voice plays at full volume.
  float minDistance = 1.0f;
  /// Metres beyond which a 3D voice gets no quieter.
  float maxDistance = 500.0f;
};

struct AudioPlayRequest {
  /// Identity of the new voice, chosen by the audio subsystem (never 0).
  uint64_t voice = 0;
  std::shared_ptr<const AudioClip> clip;
  AudioVoiceParams params;
  /// Starts again at the end instead of stopping.
  bool loop = false;
  /// Fire-and-forget play (PlayOneShot) rather than the source's main clip (Play).
  bool oneShot = false;
  /// Name of the object whose source plays it.
  std::string sourceName;
  /// Game time of the play, seconds (scaled).
  double gameTime = 0;
};

}  // namespace vesk
