#pragma once
// The silent backend: keeps each voice's play head in real time so sources
// know when they have finished, and records every play.
#include <map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_play_record.h"

namespace vesk {

class NullAudioBackend : public AudioBackend {
 public:
  /// Every play since the start (or ClearPlays), oldest first.
  const std::vector<AudioPlayRecord>& plays() const { return plays_; }
  void ClearPlays() { plays_.clear(); }

  void Play(const AudioPlayRequest& request) override;
  void Stop(uint64_t voice) override;
  void SetPaused(uint64_t voice, bool paused) override;
  bool IsPlaying(uint64_t voice) const override;
  void SetParams(uint64_t voice, const AudioVoiceParams& params) override;
  void SetListener(Vector3, Quaternion) override {}
  void SetMasterVolume(float) override {}
  void Update(float unscaledDeltaTime) override;
  void StopAll() override { voices_.clear(); }
  int voiceCount() const override { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    double position = 0;  // seconds of clip played
    double length = 0;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
  };
  std::map<uint64_t, Voice> voices_;
  std::vector<AudioPlayRecord> plays_;
};

}  // namespace vesk
