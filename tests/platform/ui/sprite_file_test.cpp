// Sprite files: a PNG is decoded whole when loaded, so a good header over a broken body is
// refused, not drawn as garbage.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ui/sprite.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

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
  EXPECT_NE(error.find("bad.png: PNG picture data does not decode"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vesk
