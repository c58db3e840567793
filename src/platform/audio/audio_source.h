#pragma once
// Plays sounds from an object: its own clip with Play (one at a time,
// optionally looping), and any number of overlapping one-shots. Volume,
// pitch and position changes apply to its playing sounds each frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_play_request.h"
#include "platform/core/component.h"
#include "platform/core/play_tally.h"

namespace vesk {

class AudioSubsystem;

class AudioSource : public Behaviour {
  VESK_COMPONENT(AudioSource, Behaviour)

 public:
  AudioSource() = default;
  static void Reflect(TypeBuilder<AudioSource>& t);

  /// Clip that Play plays; scene data.
  std::shared_ptr<AudioClip> clip;
  /// Linear gain 0..1; scene data, written by gameplay.
  float volume = 1.0f;
  /// Speed and pitch factor (1 normal, 2 an octave up); written by gameplay (shots vary it).
  float pitch = 1.0f;
  /// Play repeats the clip until stopped; scene data.
  bool loop = false;
  /// Plays the clip whenever the source is enabled on an active object; scene data.
  bool playOnAwake = true;
  /// 0 flat (2D) .. 1 heard from its position (3D); scene data.
  float spatialBlend = 0.0f;
  /// Silences the source without stopping it.
  bool mute = false;
  /// Metres within which a 3D sound is at full volume; scene data.
  float minDistance = 1.0f;
  /// Metres beyond which a 3D sound gets no quieter; scene data.
  float maxDistance = 500.0f;

  /// Plays `clip` from the start, replacing the source's previous Play.
  void Play();
  /// Stops the Play sound and the one-shots of this source.
  void Stop();
  void Pause();
  void UnPause();
  /// Plays `oneShot` once at volume × volumeScale, overlapping whatever else plays; the world's
  /// play tally counts it as `kind`.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f,
                   SoundKind kind = SoundKind::Effect);
  /// True while the Play sound or a one-shot of this source is audible (not paused).
  bool isPlaying() const;

  /// Pushes volume, pitch and position to the playing voices (the audio subsystem calls it each frame).
  void RefreshVoices(AudioSubsystem& audio);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Voice {
    uint64_t id;
    float volumeScale;
    size_t tallied;  // its clip's entry in the play tally's sounds
  };
  AudioSubsystem* Audio() const;
  PlayTally* Tally() const;
  void StartVoice(const std::shared_ptr<AudioClip>& c, float volumeScale, bool oneShot, SoundKind kind);
  void Prune();
  void Prune(AudioSubsystem* audio);
  AudioVoiceParams Params(float volumeScale) const;

  uint64_t main_ = 0;
  std::vector<Voice> voices_;  // main first when playing, then one-shots
  bool paused_ = false;
  bool warnedNullClip_ = false;
};

}  // namespace vesk
