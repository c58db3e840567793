#pragma once
// The silent backend: keeps each voice's play head in real time so sources
// know when they have finished, and records every play.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_play_record.h"

namespace vesk {

class NullAudioBackend : public AudioBackend {
 public:
  /// Every play since the start (or ClearPlays), oldest first.
  const std::vector<AudioPlayRecord>& plays() const { return plays_; }
  void ClearPlays();
  /// Whether plays are recorded (on by default; a long run that reads no records turns it off).
  void SetRecording(bool on) { recording_ = on; }

  void Play(const AudioPlayRequest& request) override;
  void Stop(uint64_t voice) override;
  void SetPaused(uint64_t voice, bool paused) override;
  bool IsPlaying(uint64_t voice) const override;
  void SetParams(uint64_t voice, const AudioVoiceParams& params) override;
  void SetListener(Vector3, Quaternion) override {}
  void SetMasterVolume(float) override {}
  void Update(float unscaledDeltaTime) override;
  void SetHeld(bool held) override { held_ = held; }
  bool held() const { return held_; }
  void StopAll() override { voices_.clear(); }
  int voiceCount() const override { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    uint64_t id = 0;
    double position = 0;  // seconds of clip played
    double length = 0;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    size_t record = kNoRecord;  // its entry in plays_, which follows its pitch
  };
  static constexpr size_t kNoRecord = static_cast<size_t>(-1);
  Voice* Find(uint64_t voice);
  const Voice* Find(uint64_t voice) const;

  // In the order they started; a flat list reused as voices come and go.
  std::vector<Voice> voices_;
  bool held_ = false;
  std::vector<AudioPlayRecord> plays_;
  bool recording_ = true;
};

}  // namespace vesk
