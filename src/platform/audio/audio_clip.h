#pragma once
// A sound: WAV audio decoded once into interleaved float samples in −1..1.
// Accepts PCM 8-, 16-, 24- and 32-bit integer and 32/64-bit float data
// (plain or extensible format), mono or stereo. Loading a file checks its whole
// layout (a broken file is refused there); its samples are decoded when first
// wanted (the first play), so a headless run never pays for sounds it only counts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace vesk {

class AudioClip : public Asset {
 public:
  static const AssetType& StaticAssetType();

  /// Reads a WAV file and checks it; null with `error` naming the file and the fault when it is
  /// missing or broken. Its samples are decoded when first wanted.
  static std::shared_ptr<AudioClip> Load(const std::string& fullPath, std::string& error);
  /// Decodes WAV bytes now; `name` heads the error message.
  static std::shared_ptr<AudioClip> Decode(const uint8_t* bytes, size_t size, const std::string& name,
                                           std::string& error);
  /// A clip made in code: `samples` interleaved, channels 1 or 2, frequency in Hz.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> samples);

  /// Name for messages and traces: the asset path ("sounds/shot.wav"), else the given name.
  const std::string& name() const { return assetPath().empty() ? name_ : assetPath(); }
  /// 1 (mono) or 2 (stereo).
  int channels() const { return channels_; }
  /// Sample frames per second (Hz).
  int frequency() const { return frequency_; }
  /// Sample frames (samples per channel).
  int samples() const { return frames_; }
  /// Seconds at pitch 1.
  float length() const {
    return frequency_ ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f;
  }
  /// Bits per sample of the source data (8, 16, 24, 32 or 64).
  int bitsPerSample() const { return bits_; }
  /// Interleaved samples, −1..1 (decoded on the first call; safe from any thread).
  const std::vector<float>& data() const;

 private:
  /// Checks `file` and takes its layout; the samples stay in `file` until decoded.
  static std::shared_ptr<AudioClip> Read(std::string file, const std::string& name, std::string& error);
  void DecodeSamples() const;

  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  int bits_ = 32;
  bool float_ = false;
  int frames_ = 0;
  /// The file's bytes until the samples are decoded, and where its sample data lies in them.
  mutable std::string file_;
  size_t samplesAt_ = 0;
  mutable std::once_flag decoded_;
  mutable std::vector<float> data_;
};

}  // namespace vesk
