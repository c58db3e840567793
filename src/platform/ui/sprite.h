#pragma once
// A 2D picture for UI images: a PNG file under the assets folder. Loading reads the file and
// checks its header and every chunk's check sum (a damaged file is refused like a broken header);
// the picture is decoded when its pixels are first wanted (drawn), so a headless run never pays
// for the pictures it does not draw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace vesk {

class Sprite : public Asset {
 public:
  static const AssetType& StaticAssetType();

  /// Reads a PNG file and checks its chunks; null with `error` naming the file when it is missing,
  /// not a PNG, or a chunk is cut short or fails its check sum.
  static std::shared_ptr<Sprite> Load(const std::string& fullPath, std::string& error);
  /// Decodes the picture now (once); false with `error` naming the file when its data does not
  /// decode. `vesk check` decodes every picture whole.
  bool Decode(std::string& error) const;
  /// A sprite made in code (tests, generated pictures): no file, just a size.
  static std::shared_ptr<Sprite> Create(int width, int height, std::string name = {});

  /// Pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  /// The picture's area in pixels of its file.
  Rect rect() const { return Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)); }
  /// The decoded picture: RGBA, 8 bits a channel, top row first (empty for sprites made in code,
  /// and for a file whose data does not decode, which is logged once).
  const std::vector<uint8_t>& pixels() const;
  /// Full path of the PNG file ("" for sprites made in code).
  const std::string& filePath() const { return filePath_; }
  /// Name for messages and traces: the asset path, else the name given at creation.
  const std::string& name() const { return assetPath().empty() ? name_ : assetPath(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::string filePath_;
  std::string name_;
  /// The file's bytes until the picture is decoded.
  mutable std::vector<uint8_t> file_;
  mutable std::vector<uint8_t> pixels_;
  mutable bool decodeFailed_ = false;
};

}  // namespace vesk
