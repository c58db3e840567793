#pragma once
// A typeface for UI labels: a TrueType or OpenType file under the assets
// folder. Only the file's signature is read here; the window front end and
// the screenshot renderer rasterise the glyphs from the file.
#include <memory>
#include <string>

#include "platform/core/asset.h"

namespace vesk {

class Font : public Asset {
 public:
  static const AssetType& StaticAssetType();

  /// Checks that the file is a TrueType/OpenType font; null with `error` naming the file otherwise.
  static std::shared_ptr<Font> Load(const std::string& fullPath, std::string& error);

  /// Full path of the font file.
  const std::string& filePath() const { return filePath_; }

 private:
  std::string filePath_;
};

}  // namespace vesk
