// Sprite files: a PNG's chunks are checked when it loads, so a good header over a broken body is
// refused, not drawn as garbage; the picture itself is decoded when first wanted, and data that
// passes its check sums but does not decode is drawn blank with one error.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/sprite.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

uint32_t BigEndian32(const char* p) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<uint8_t>(p[k]);
  return v;
}

uint32_t Crc32(const char* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= static_cast<uint8_t>(p[i]);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

TEST(SpriteFile, DecodesThePictureAndRefusesABrokenBody) {
  fs::path dir = fs::temp_directory_path() / ("vesk-sprite-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path good = dir / "good.png", bad = dir / "bad.png";
  // 3×2: top row red, green, blue; bottom row white.
  const uint8_t px[24] = {255, 0,   0,   255, 0,   255, 0,   255, 0,   0,   255, 255,
                          255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128};
  ASSERT_TRUE(stbi_write_png(good.c_str(), 3, 2, 4, px, 12));
  std::string error;
  auto s = Sprite::Load(good.string(), error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->width(), 3);
  EXPECT_EQ(s->height(), 2);
  ASSERT_EQ(s->pixels().size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(s->pixels().begin(), s->pixels().end()), std::vector<uint8_t>(px, px + 24));

  // Same signature and header, picture data overwritten.
  std::ifstream in(good, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t i = 41; i + 12 < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
  std::ofstream(bad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_FALSE(Sprite::Load(bad.string(), error));
  EXPECT_NE(error.find("bad.png: PNG picture data does not decode (chunk IDAT fails its check sum)"),
            std::string::npos)
      << error;

  // The same damage with the picture data's check sum made right again: it loads with its size,
  // then does not decode.
  const size_t idat = 33;  // after the signature (8) and IHDR (25)
  ASSERT_EQ(std::string(&bytes[idat + 4], 4), "IDAT");
  const uint32_t length = BigEndian32(&bytes[idat]);
  const uint32_t sum = Crc32(&bytes[idat + 4], length + 4);
  for (int k = 0; k < 4; ++k) bytes[idat + 8 + length + k] = static_cast<char>(sum >> (24 - 8 * k));
  std::ofstream(bad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  auto garbled = Sprite::Load(bad.string(), error);
  ASSERT_TRUE(garbled) << error;
  EXPECT_EQ(garbled->width(), 3);
  EXPECT_EQ(garbled->height(), 2);
  LogCapture log;
  EXPECT_TRUE(garbled->pixels().empty());
  EXPECT_TRUE(garbled->pixels().empty());
  EXPECT_EQ(1, log.Count("bad.png: PNG picture data does not decode"));
  EXPECT_FALSE(garbled->Decode(error));
  EXPECT_NE(error.find("bad.png: PNG picture data does not decode"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vesk
