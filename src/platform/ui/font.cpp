/*
 * Accepts a font file by its first four bytes and keeps just its path. Nothing further is parsed,
 * so a damaged file with a good signature still loads. The asset type forwards to Load, which
 * reports failure as null with a message that starts with the path.
 */
#include "platform/ui/font.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>

namespace vesk {

const AssetType& Font::StaticAssetType() {
  static const AssetType type{"Font",
                              [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
                                return Font::Load(fullPath, error);
                              }};
  return type;
}

std::shared_ptr<Font> Font::Load(const std::string& fullPath, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = fullPath + ": font file not found or not readable";
    return nullptr;
  }
  std::array<char, 4> tag{};
  in.read(tag.data(), tag.size());
  // Cut to the bytes really read, so a file shorter than four bytes matches no signature.
  const std::string head(tag.data(), static_cast<size_t>(in.gcount()));
  // sfnt version 1.0 (TrueType outlines), "true" (old Apple TrueType), "OTTO" (CFF outlines),
  // "ttcf" (a collection, whose first face is used).
  const bool sfnt = head == std::string("\0\1\0\0", 4) || head == "true" || head == "OTTO" || head == "ttcf";
  if (!sfnt) {
    error = fullPath + ": not a TrueType or OpenType font (bad signature)";
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  font->filePath_ = fullPath;
  return font;
}

}  // namespace vesk
