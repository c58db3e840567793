/*
 * Makes sprites either from PNG files or from a bare size. Load checks the signature and header
 * before it reads the whole file, then lets stb_image decode it and copies the pixels into the
 * sprite. Each refusal sets the error text and returns null, so no half-filled sprite gets out.
 * The asset type wraps Load for code that handles assets generically.
 */
#include "platform/ui/sprite.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <stb_image.h>

namespace vesk {

const AssetType& Sprite::StaticAssetType() {
  static const AssetType type{"Sprite",
                              [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
                                return Sprite::Load(fullPath, error);
                              }};
  return type;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& fullPath, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = fullPath + ": sprite file not found or not readable";
    return nullptr;
  }
  // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height (big-endian).
  std::array<uint8_t, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  const auto got = static_cast<size_t>(in.gcount());
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got < 8 || !std::equal(kSignature, kSignature + 8, head.begin())) {
    error = fullPath + ": not a PNG file (bad signature)";
    return nullptr;
  }
  // Bytes 8 to 11 hold the chunk length and are not checked; the name follows at 12, the width at
  // 16 and the height at 20.
  if (got < head.size() || head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') {
    error = fullPath + ": PNG header is truncated or does not start with IHDR";
    return nullptr;
  }
  // Bytes 00 00 05 00 give 5 << 8 = 1280. Each shifted byte is widened to unsigned first, so a
  // high top byte cannot overflow a signed int.
  auto be32 = [&](size_t at) {
    return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
           head[at + 3];
  };
  const uint32_t w = be32(16), h = be32(20);
  // PNG allows up to 2^31-1; anything a phone GPU can hold is far below.
  if (w == 0 || h == 0 || w > 65535 || h > 65535) {
    error = fullPath + ": PNG size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
    return nullptr;
  }
  // The whole file through the decoder: a header that reads well says nothing of the body.
  in.clear();
  in.seekg(0);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The decoder takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = fullPath + ": PNG file is too large";
    return nullptr;
  }
  int dw = 0, dh = 0, channels = 0;
  // Asking for STBI_rgb_alpha yields four bytes a pixel whatever channel count the file has, which
  // the copy below relies on.
  stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &dw, &dh, &channels,
                                           STBI_rgb_alpha);
  if (!decoded) {
    const char* why = stbi_failure_reason();
    error = fullPath + ": PNG picture data does not decode (" + (why ? why : "unknown reason") + ")";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->width_ = dw;
  sprite->height_ = dh;
  sprite->filePath_ = fullPath;
  // Widening before multiplying matters: 65535 x 65535 x 4 does not fit in an int.
  sprite->pixels_.assign(decoded, decoded + static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
  stbi_image_free(decoded);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(int width, int height, std::string name) {
  auto sprite = std::make_shared<Sprite>();
  // Negative sizes become 0, and the pixels stay empty whatever the size.
  sprite->width_ = width > 0 ? width : 0;
  sprite->height_ = height > 0 ? height : 0;
  sprite->name_ = std::move(name);
  return sprite;
}

}  // namespace vesk
