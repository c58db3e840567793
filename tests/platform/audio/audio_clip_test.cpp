// WAV decoding: every supported sample format reads back the same values, and
// broken files are refused with the file named.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "support/temp_dir.h"

namespace vesk::test {
namespace {

// Writes the low byte first, as WAV requires: 0x4000 becomes 00 40.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Same order for four bytes: a rate of 8000, or 0x1F40, becomes 40 1F 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Reads exactly four characters and writes no terminator, so the tag must have at least four; "fmt
// " needs its trailing space.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// A WAV file with the given fmt fields and raw sample bytes.
std::vector<uint8_t> Wav(uint16_t format, int channels, int rate, int bits,
                         const std::vector<uint8_t>& samples, bool extensible = false, int blockAlign = -1) {
  std::vector<uint8_t> fmt;
  // In the extensible form this field only announces the extension, and the real format code
  // follows further down.
  Put16(fmt, extensible ? 0xFFFE : format);
  Put16(fmt, static_cast<uint16_t>(channels));
  Put32(fmt, static_cast<uint32_t>(rate));
  Put32(fmt, static_cast<uint32_t>(rate * channels * bits / 8));
  // A blockAlign of 0 or more replaces the computed value, which lets a test write a header that
  // contradicts itself. For mono 16-bit the computed value is 1 * 16 / 8 = 2.
  Put16(fmt, static_cast<uint16_t>(blockAlign >= 0 ? blockAlign : channels * bits / 8));
  Put16(fmt, static_cast<uint16_t>(bits));
  if (extensible) {
    // The number of extension bytes that follow: 2 + 4 + 2 + 14 = 22. It has to change together
    // with the fields below.
    Put16(fmt, 22);
    Put16(fmt, static_cast<uint16_t>(bits));
    Put32(fmt, 0);
    Put16(fmt, format);  // sub-format GUID starts with the format code
    fmt.insert(fmt.end(), 14, 0);
  }
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // The overall size stays 0, so a decoder passes these tests only if it does not hold the file to
  // this field.
  Put32(out, 0);
  PutTag(out, "WAVE");
  PutTag(out, "LIST");  // a chunk readers must skip (odd size: padded)
  // The declared size is 3 but four bytes follow. A reader that skips only three lands on the
  // padding byte and misses the fmt chunk.
  Put32(out, 3);
  out.insert(out.end(), {'a', 'b', 'c', 0});
  PutTag(out, "fmt ");
  Put32(out, static_cast<uint32_t>(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  PutTag(out, "data");
  // The size is fixed here from the full sample vector, so cutting bytes off the returned file
  // later leaves a header that promises more than there is.
  Put32(out, static_cast<uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

struct FormatCase {
  const char* name;
  uint16_t format;
  int bits;
  bool extensible;
  std::vector<uint8_t> bytes;  // the values 0.5 then -1 (mono)
};

class WavFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Copies the values in the machine's own byte order, which is also the order in the file on a
// little-endian machine.
std::vector<uint8_t> FloatBytes(float a, float b) {
  std::vector<uint8_t> out(8);
  std::memcpy(out.data(), &a, 4);
  std::memcpy(out.data() + 4, &b, 4);
  return out;
}
std::vector<uint8_t> DoubleBytes(double a, double b) {
  std::vector<uint8_t> out(16);
  std::memcpy(out.data(), &a, 8);
  std::memcpy(out.data() + 8, &b, 8);
  return out;
}

// Every case holds the same two values, so one set of checks serves all formats; only the stored
// width and encoding differ.
TEST_P(WavFormatTest, DecodesToFloatSamples) {
  const FormatCase& c = GetParam();
  std::string error;
  const auto bytes = Wav(c.format, 1, 22050, c.bits, c.bytes, c.extensible);
  auto clip = AudioClip::Decode(bytes.data(), bytes.size(), "sounds/x.wav", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->bitsPerSample(), c.bits);
  ASSERT_EQ(clip->samples(), 2);
  EXPECT_NEAR(clip->data()[0], 0.5f, 1e-2f);
  EXPECT_NEAR(clip->data()[1], -1.0f, 1e-6f);
  EXPECT_NEAR(clip->length(), 2.0f / 22050.0f, 1e-9f);
}

// The bytes trace back to 0.5 and -1. 8-bit samples are unsigned around 128, so 192 gives 64 / 128
// and 0 gives -128 / 128. The wider integers are signed: for 16 bits, 0x4000 gives 16384 / 32768
// and 0x8000 gives -32768 / 32768.
INSTANTIATE_TEST_SUITE_P(Formats, WavFormatTest,
                         ::testing::Values(FormatCase{"Pcm8", 1, 8, false, {192, 0}},
                                           FormatCase{"Pcm16", 1, 16, false, {0x00, 0x40, 0x00, 0x80}},
                                           FormatCase{"Pcm24", 1, 24, false, {0, 0, 0x40, 0, 0, 0x80}},
                                           FormatCase{"Pcm32", 1, 32, false, {0, 0, 0, 0x40, 0, 0, 0, 0x80}},
                                           FormatCase{"Float32", 3, 32, false, FloatBytes(0.5f, -1.0f)},
                                           FormatCase{"Float64", 3, 64, false, DoubleBytes(0.5, -1.0)},
                                           FormatCase{"Extensible16", 1, 16, true, {0x00, 0x40, 0x00, 0x80}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(WavTest, StereoInterleavesChannels) {
  std::string error;
  // Eight bytes make four 16-bit values, which is two frames of two channels. samples() counts
  // frames, so 2 is expected and not 4. The first frame is 0x4000 on the left and 0xC000, or
  // -16384, on the right.
  const auto bytes = Wav(1, 2, 48000, 16, {0x00, 0x40, 0x00, 0xC0, 0, 0, 0, 0});
  auto clip = AudioClip::Decode(bytes.data(), bytes.size(), "s.wav", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->samples(), 2);
  EXPECT_FLOAT_EQ(clip->data()[0], 0.5f);
  EXPECT_FLOAT_EQ(clip->data()[1], -0.5f);
}

TEST(WavTest, BrokenFilesAreRefusedNamingFileAndFault) {
  const std::vector<uint8_t> pcm = {0, 0, 0, 0};
  auto truncated = Wav(1, 1, 8000, 16, pcm);
  // Drops two of the four sample bytes while the data chunk still declares four.
  truncated.resize(truncated.size() - 2);
  auto noData = Wav(1, 1, 8000, 16, pcm);
  // The file ends with the tag, the size and the samples, four bytes each, so the 'd' of the tag
  // is 12 bytes from the end.
  noData[noData.size() - 12] = 'x';  // "data" → "xata": an unknown chunk
  // The expected text also settles which fault is named when a header has several. The ADPCM row
  // has 4 bits, so its block align comes out as 4 / 8 = 0, yet the message must be about the
  // format.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* fault;
  } cases[] = {
      {"empty", {}, "not a WAV"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a WAV"},
      {"truncated data", truncated, "data chunk is truncated"},
      {"no data", noData, "no data chunk"},
      {"three channels", Wav(1, 3, 8000, 16, {0, 0, 0, 0, 0, 0}), "3 channels"},
      {"12-bit", Wav(1, 1, 8000, 12, pcm), "12-bit"},
      {"ADPCM", Wav(2, 1, 8000, 4, pcm), "unsupported sample format 2"},
      {"block align", Wav(1, 1, 8000, 16, pcm, false, 3), "block align"},
      {"rate 0", Wav(1, 1, 0, 16, pcm), "sample rate"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(AudioClip::Decode(c.bytes.data(), c.bytes.size(), "sounds/broken.wav", error), nullptr)
        << c.name;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind("sounds/broken.wav: ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
  }
}

TEST(WavTest, LoadsThroughTheAssetCacheAndReportsMissingAndBrokenFiles) {
  TempDir temp("audio");
  const std::filesystem::path& dir = temp.path();
  std::filesystem::create_directories(dir / "sounds");
  // Stereo 16-bit, three frames, a LIST chunk before the samples: the length is known at load,
  // the samples come out right when first wanted.
  const auto bytes = Wav(1, 2, 8000, 16, {0, 0x40, 0, 0xC0, 0, 0x20, 0, 0xE0, 0xFF, 0x7F, 0, 0x80});
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before anything loads it.
  std::ofstream(dir / "sounds" / "step.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  auto broken = Wav(1, 1, 8000, 16, {0, 0, 0, 0});
  broken.resize(broken.size() - 2);
  std::ofstream(dir / "sounds" / "torn.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(broken.data()), static_cast<std::streamsize>(broken.size()));
  // The root is set through a static call and outlives this test, so the old value is kept for the
  // last line to put back.
  const std::string oldRoot = Assets::Root();
  Assets::SetRoot(dir.string());
  std::string error;
  auto clip = Assets::Load<AudioClip>("sounds/step.wav", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name(), "sounds/step.wav");
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_FLOAT_EQ(clip->length(), 3.0f / 8000.0f);
  // Each value is the signed 16-bit sample divided by 32768: 0x2000 is 8192 / 32768 = 0.25, and
  // 0x7FFF falls just short of 1. Such fractions are exact in a float, which is why the vectors
  // can be compared for equality.
  const std::vector<float> expected = {0.5f, -0.5f, 0.25f, -0.25f, 32767.0f / 32768.0f, -1.0f};
  EXPECT_EQ(clip->data(), expected);
  EXPECT_EQ(Assets::Load<AudioClip>("sounds/missing.wav", error), nullptr);
  EXPECT_NE(error.find("sounds/missing.wav"), std::string::npos) << error;
  // A torn file is refused when it loads, not when it is first played.
  EXPECT_EQ(Assets::Load<AudioClip>("sounds/torn.wav", error), nullptr);
  EXPECT_NE(error.find("torn.wav: data chunk is truncated"), std::string::npos) << error;
  Assets::SetRoot(oldRoot);
}

}  // namespace
}  // namespace vesk::test
