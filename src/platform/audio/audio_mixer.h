#pragma once
// Mixes overlapping voices into interleaved stereo float output at a fixed
// output rate: pitch by resampling (linear interpolation), volume, and for 3D
// voices distance attenuation and left/right pan from the listener. Not
// thread-safe: the SDL backend calls it under the device lock.
#include <cstdint>
#include <map>
#include <memory>

#include "platform/audio/audio_play_request.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace vesk {

class AudioMixer {
 public:
  /// `outputFrequency` in Hz (frames per second of the output).
  explicit AudioMixer(int outputFrequency);

  void Play(const AudioPlayRequest& request);
  void Stop(uint64_t voice) { voices_.erase(voice); }
  void SetPaused(uint64_t voice, bool paused);
  bool IsPlaying(uint64_t voice) const;
  void SetParams(uint64_t voice, const AudioVoiceParams& params);
  void SetListener(Vector3 position, Quaternion rotation);
  void StopAll() { voices_.clear(); }
  int voiceCount() const { return static_cast<int>(voices_.size()); }
  /// Overall gain, 0..1.
  float masterVolume = 1.0f;

  /// Writes `frames` stereo frames (2 × frames floats) of the mix, advancing every voice.
  void Mix(float* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    AudioVoiceParams params;
    double position = 0;  // in clip frames
    bool loop = false;
    bool paused = false;
  };
  void Gains(const Voice& v, float& left, float& right) const;

  int outputFrequency_;
  std::map<uint64_t, Voice> voices_;
  Vector3 listenerPosition_;
  Quaternion listenerRotation_ = Quaternion::identity();
};

}  // namespace vesk
