/*
 * Turns WAV bytes into interleaved float samples in two stages. Load and Decode both go through
 * Read, which walks the chunks, refuses layouts it can't play and keeps the raw bytes with the
 * offset of the sample data. The first call to data() then converts those bytes through SampleAt
 * and frees them. Decode makes that call itself, while Load leaves it to whoever first wants the
 * samples. Create skips both stages by storing finished floats, so its clips never hold file
 * bytes.
 */
#include "platform/audio/audio_clip.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/core/json.h"

namespace vesk {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Builds the value byte by byte, so neither the host's byte order nor the alignment of `p`
// matters.
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Read fills all of it from the fmt chunk; DecodeSamples sets just `code` and `bits`, the two
// fields SampleAt looks at.
struct Format {
  uint16_t code = 0;
  int channels = 0;
  uint32_t rate = 0;
  int blockAlign = 0;
  int bits = 0;
};

// Integer samples are divided by half their range, so 16-bit -32768 gives -1.0 and 32767 gives
// just under 1.0. Float samples pass through unscaled and may lie outside that range.
float SampleAt(const uint8_t* p, const Format& f) {
  const bool isFloat = f.code == kFormatFloat;
  switch (f.bits) {
    case 8:
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
    case 16:
      return static_cast<float>(static_cast<int16_t>(Le16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down by 8 copies the
      // sign: FF FF FF becomes 0xFFFFFF00, then -1.
      int32_t v =
          static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    case 32:
      if (isFloat) {
        float v;
        const uint32_t bits = Le32(p);
        std::memcpy(&v, &bits, sizeof v);
        return v;
      }
      return static_cast<float>(static_cast<double>(static_cast<int32_t>(Le32(p))) / 2147483648.0);
    // Taken as a double without asking `isFloat`, because Read accepts 64 bits for float data
    // only.
    case 64: {
      const uint64_t bits = uint64_t{Le32(p)} | (uint64_t{Le32(p + 4)} << 32);
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return static_cast<float>(v);
    }
    default:
      return 0.0f;
  }
}

}  // namespace

const AssetType& AudioClip::StaticAssetType() {
  static const AssetType type{"AudioClip",
                              [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
                                return AudioClip::Load(fullPath, error);
                              }};
  return type;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& fullPath, std::string& error) {
  std::string bytes;
  if (!ReadFileText(fullPath, bytes, error, FileLimits::kBinary)) return nullptr;
  return Read(std::move(bytes), fullPath, error);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const uint8_t* bytes, size_t size, const std::string& name,
                                             std::string& error) {
  // Read needs bytes it can own, so the input is copied and the caller's buffer is no longer
  // needed after the return.
  auto clip = Read(std::string(reinterpret_cast<const char*>(bytes), size), name, error);
  if (clip) clip->data();
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Read(std::string file, const std::string& name, std::string& error) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
  const size_t size = file.size();
  auto fail = [&](const std::string& what) {
    error = name + ": " + what;
    return nullptr;
  };
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF/WAVE header)");

  Format fmt;
  bool haveFmt = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  // Chunks follow the header; unknown ones (LIST, fact, cue...) are skipped.
  size_t at = 12;
  // Needs a whole 8-byte chunk header, which also keeps `available` from wrapping below zero; a
  // shorter tail is ignored.
  while (at + 8 <= size) {
    const uint8_t* chunk = bytes + at;
    const size_t chunkSize = Le32(chunk + 4);
    const size_t bodyAt = at + 8;
    const size_t available = size - bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || chunkSize > available) return fail("fmt chunk is truncated");
      const uint8_t* f = bytes + bodyAt;
      fmt.code = Le16(f);
      fmt.channels = Le16(f + 2);
      fmt.rate = Le32(f + 4);
      fmt.blockAlign = Le16(f + 12);
      fmt.bits = Le16(f + 14);
      // The extensible code only says that the real one comes later in the chunk, so it is
      // replaced here and the checks below see plain PCM or float.
      if (fmt.code == kFormatExtensible) {
        if (chunkSize < 40) return fail("extensible fmt chunk is truncated");
        fmt.code = Le16(f + 24);  // first two bytes of the sub-format GUID
      }
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (chunkSize > available)
        return fail("data chunk is truncated (" + std::to_string(chunkSize) + " bytes declared, " +
                    std::to_string(available) + " present)");
      data = bytes + bodyAt;
      dataSize = chunkSize;
    }
    // An unknown chunk that runs past the end stops the walk without failing the file; what was
    // found before it still counts.
    if (chunkSize > available) break;
    // For example, a 5-byte body at 20 puts the next chunk at 20 + 5 + 1 = 26.
    at = bodyAt + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  // Checked after the walk, so fmt and data may come in either order; if one repeats, the last
  // wins.
  if (!haveFmt) return fail("no fmt chunk");
  if (!data) return fail("no data chunk");
  if (fmt.code != kFormatPcm && fmt.code != kFormatFloat)
    return fail("unsupported sample format " + std::to_string(fmt.code) + " (PCM or float only)");
  if (fmt.channels != 1 && fmt.channels != 2)
    return fail(std::to_string(fmt.channels) + " channels (mono or stereo only)");
  if (fmt.rate == 0 || fmt.rate > 384000)
    return fail("sample rate " + std::to_string(fmt.rate) + " Hz is out of range");
  const bool bitsOk = fmt.code == kFormatFloat
                          ? (fmt.bits == 32 || fmt.bits == 64)
                          : (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
  if (!bitsOk) return fail(std::to_string(fmt.bits) + "-bit samples are not supported for this format");
  const int bytesPerSample = fmt.bits / 8;
  // 16-bit stereo must give 2 * 2 = 4. Passing this also proves the divisor below is not zero,
  // since both factors are at least 1 here.
  if (fmt.blockAlign != bytesPerSample * fmt.channels)
    return fail("block align " + std::to_string(fmt.blockAlign) + " does not match " +
                std::to_string(fmt.channels) + " channels of " + std::to_string(fmt.bits) + " bits");

  const size_t frames = dataSize / static_cast<size_t>(fmt.blockAlign);  // a torn last frame is dropped

  auto clip = std::make_shared<AudioClip>();
  clip->name_ = name;
  clip->channels_ = fmt.channels;
  clip->frequency_ = static_cast<int>(fmt.rate);
  clip->bits_ = fmt.bits;
  clip->float_ = fmt.code == kFormatFloat;
  clip->frames_ = static_cast<int>(frames);
  // Stored as an offset and taken before the move, since moving a string can relocate its bytes
  // and leave `data` dangling.
  clip->samplesAt_ = static_cast<size_t>(data - bytes);
  clip->file_ = std::move(file);
  return clip;
}

const std::vector<float>& AudioClip::data() const {
  // Threads that arrive during the first decode wait for it to finish, and later calls go straight
  // to the samples. If decoding throws, the flag stays unset and the next call tries again.
  std::call_once(decoded_, [this] { DecodeSamples(); });
  return data_;
}

void AudioClip::DecodeSamples() const {
  if (file_.empty()) return;  // made in code: the samples are there already
  Format fmt;
  fmt.code = float_ ? kFormatFloat : kFormatPcm;
  fmt.bits = bits_;
  const size_t bytesPerSample = static_cast<size_t>(bits_ / 8);
  const uint8_t* at = reinterpret_cast<const uint8_t*>(file_.data()) + samplesAt_;
  // Both factors are widened first so that the product isn't computed in int.
  data_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
  for (size_t i = 0; i < data_.size(); ++i) {
    float v = SampleAt(at + i * bytesPerSample, fmt);
    if (!std::isfinite(v)) v = 0.0f;  // float files can hold NaN; it would poison the mix
    data_[i] = v;
  }
  // Swapping with a temporary releases the buffer, which clear() need not do. It has to follow the
  // loop, because `at` points into these bytes.
  std::string().swap(file_);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  // Any count other than 2 becomes mono, and a frequency of zero or less becomes 44100.
  clip->channels_ = channels == 2 ? 2 : 1;
  clip->frequency_ = frequency > 0 ? frequency : 44100;
  clip->data_ = std::move(samples);
  // Cuts an incomplete last frame: 7 stereo samples become 6, which is 3 frames. `channels_` must
  // be set by now.
  clip->data_.resize(clip->data_.size() - clip->data_.size() % static_cast<size_t>(clip->channels_));
  clip->frames_ = static_cast<int>(clip->data_.size() / static_cast<size_t>(clip->channels_));
  return clip;
}

}  // namespace vesk
