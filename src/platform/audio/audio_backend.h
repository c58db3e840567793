#pragma once
// Where sounds go: the null backend (headless runs, tests) or the SDL2 device
// (window front end). The audio subsystem owns one and drives it from the
// main thread; voices are named by ids the subsystem hands out.
#include <cstdint>

#include "platform/audio/audio_play_request.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Starts a voice (overlapping voices of one source are fine).
  virtual void Play(const AudioPlayRequest& request) = 0;
  /// Stops a voice at once; unknown or finished ids are ignored.
  virtual void Stop(uint64_t voice) = 0;
  /// Holds or resumes a voice where it is.
  virtual void SetPaused(uint64_t voice, bool paused) = 0;
  /// True from Play until the voice ends or is stopped (a paused voice counts as not playing).
  virtual bool IsPlaying(uint64_t voice) const = 0;
  /// New volume, pitch and position for a playing voice.
  virtual void SetParams(uint64_t voice, const AudioVoiceParams& params) = 0;
  /// Pose of the listener that 3D voices are heard from.
  virtual void SetListener(Vector3 position, Quaternion rotation) = 0;
  /// Overall gain, 0..1.
  virtual void SetMasterVolume(float volume) = 0;
  /// Called once per frame with the real time since the last frame, seconds.
  virtual void Update(float unscaledDeltaTime) = 0;
  /// Holds every voice where it is (true) or lets them all play on (false), the game's pause; a
  /// held voice still counts as playing.
  virtual void SetHeld(bool held) = 0;
  /// Stops every voice.
  virtual void StopAll() = 0;
  /// Voices playing or paused now.
  virtual int voiceCount() const = 0;
};

}  // namespace vesk
