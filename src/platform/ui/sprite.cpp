#include "platform/ui/sprite.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <stb_image.h>
#include <sys/stat.h>

#include "platform/core/log.h"

namespace vesk {

const AssetType& Sprite::StaticAssetType() {
  static const AssetType type{"Sprite",
                              [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
                                return Sprite::Load(fullPath, error);
                              }};
  return type;
}

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

/// The PNG chunk check sum (CRC-32 of the type and data), eight bytes a step: a picture's data is
/// summed whole when it loads.
uint32_t Crc32(const uint8_t* data, size_t size) {
  // tables[k][n]: the sum of byte n followed by k zero bytes.
  static const auto tables = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (size_t k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
  }();
  auto le32 = [](const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  };
  uint32_t c = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const uint32_t lo = c ^ le32(data + i), hi = le32(data + i + 4);
    c = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF] ^
        tables[4][lo >> 24] ^ tables[3][hi & 0xFF] ^ tables[2][(hi >> 8) & 0xFF] ^
        tables[1][(hi >> 16) & 0xFF] ^ tables[0][hi >> 24];
  }
  for (; i < size; ++i) c = tables[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

/// Walks the chunks after the signature: each whole and its check sum right, picture data
/// present, the end chunk last. Empty when the file holds together, else what is wrong.
std::string CheckChunks(const std::vector<uint8_t>& bytes) {
  size_t at = 8;
  bool data = false;
  while (at < bytes.size()) {
    if (bytes.size() - at < 12) return "a chunk is cut short";
    const uint32_t length = BigEndian32(&bytes[at]);
    if (length > bytes.size() - at - 12) return "a chunk is cut short";
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    if (Crc32(&bytes[at + 4], length + 4) != BigEndian32(&bytes[at + 8 + length]))
      return "chunk " + type + " fails its check sum";
    if (type == "IDAT") data = true;
    at += 12 + length;
    if (type == "IEND") return data ? "" : "it holds no picture data";
  }
  return "it has no end chunk";
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Load(const std::string& fullPath, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = fullPath + ": sprite file not found or not readable";
    return nullptr;
  }
  // A plain file is read in one go at its size; anything else (a folder reads as nothing) to its end.
  std::vector<uint8_t> bytes;
  struct stat st {};
  if (::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes.resize(static_cast<size_t>(st.st_size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
  } else {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height (big-endian).
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    error = fullPath + ": not a PNG file (bad signature)";
    return nullptr;
  }
  if (bytes.size() < 24 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') {
    error = fullPath + ": PNG header is truncated or does not start with IHDR";
    return nullptr;
  }
  const uint32_t w = BigEndian32(&bytes[16]), h = BigEndian32(&bytes[20]);
  // PNG allows up to 2^31-1; anything a phone GPU can hold is far below.
  if (w == 0 || h == 0 || w > 65535 || h > 65535) {
    error = fullPath + ": PNG size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
    return nullptr;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = fullPath + ": PNG file is too large";
    return nullptr;
  }
  // A header that reads well says nothing of the body: every chunk is checked against its sum.
  if (const std::string why = CheckChunks(bytes); !why.empty()) {
    error = fullPath + ": PNG picture data does not decode (" + why + ")";
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->width_ = static_cast<int>(w);
  sprite->height_ = static_cast<int>(h);
  sprite->filePath_ = fullPath;
  sprite->file_ = std::move(bytes);
  return sprite;
}

bool Sprite::Decode(std::string& error) const {
  if (decodeFailed_) {
    error = filePath_ + ": PNG picture data does not decode";
    return false;
  }
  if (file_.empty()) return true;  // decoded already, or made in code
  int dw = 0, dh = 0, channels = 0;
  stbi_uc* decoded = stbi_load_from_memory(file_.data(), static_cast<int>(file_.size()), &dw, &dh, &channels,
                                           STBI_rgb_alpha);
  if (!decoded || dw != width_ || dh != height_) {
    const char* why = decoded ? "its size differs from its header's" : stbi_failure_reason();
    stbi_image_free(decoded);
    error = filePath_ + ": PNG picture data does not decode (" + (why ? why : "unknown reason") + ")";
    decodeFailed_ = true;
    file_ = {};
    return false;
  }
  pixels_.assign(decoded, decoded + static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
  stbi_image_free(decoded);
  file_ = {};
  return true;
}

const std::vector<uint8_t>& Sprite::pixels() const {
  if (!file_.empty()) {
    std::string error;
    if (!Decode(error)) Log::Error(error + "; it is drawn blank");
  }
  return pixels_;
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
