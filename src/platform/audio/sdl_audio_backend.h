#pragma once
// The audio device of the window front end: an SDL2 output stream fed by an
// AudioMixer from SDL's audio thread. No SDL type is visible here.
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace vesk {

class SdlAudioBackend : public AudioBackend {
 public:
  /// Opens the default output device (stereo float, 48 kHz asked for); null with `error` set
  /// when SDL has no audio (no device, no driver).
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;

  /// Output rate the device granted, Hz.
  int frequency() const;

  void Play(const AudioPlayRequest& request) override;
  void Stop(uint64_t voice) override;
  void SetPaused(uint64_t voice, bool paused) override;
  bool IsPlaying(uint64_t voice) const override;
  void SetParams(uint64_t voice, const AudioVoiceParams& params) override;
  void SetListener(Vector3 position, Quaternion rotation) override;
  void SetMasterVolume(float volume) override;
  void Update(float unscaledDeltaTime) override;
  void SetHeld(bool held) override;
  void StopAll() override;
  int voiceCount() const override;

 private:
  struct Impl;
  explicit SdlAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk
