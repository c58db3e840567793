#pragma once
// Labels turned into pixels: white glyphs with alpha, wrapped at a width, in the label's own
// font file or the default one. The typefaces opened stay open, one per file and size.
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vesk::render_detail {

/// The font labels without a font file of their own use (DejaVu Sans from the system by default).
std::string& DefaultFontPath();

struct TextImage {
  int width = 0, height = 0;
  /// Pixels per row in `rgba` (rows may be padded past `width`).
  int rowPixels = 0;
  std::vector<uint8_t> rgba;
};

/// One stretch of a right-to-left label in a single direction.
struct BidiRun {
  std::string text;  ///< in logical order, UTF-8
  bool rightToLeft = false;
};
/// Whether a label holds Arabic-script letters as typed (logical order): it is then shaped and
/// ordered when drawn. Labels stored in presentation forms are drawn as stored.
bool NeedsShaping(const std::string& text);
/// The runs of one line of a right-to-left paragraph, in the order they are drawn from left to right.
std::vector<BidiRun> BidiRuns(const std::string& line);

class TextRaster {
 public:
  TextRaster() = default;
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  /// Draws `text` at `pixels` high, wrapped at `wrap` pixels (0: no wrapping); false when neither
  /// the font file nor the default font opens, or the text draws to nothing.
  bool Draw(const std::string& text, const std::string& fontPath, int pixels, int wrap, TextImage& out);

 private:
  TTF_Font* Open(const std::string& path, int pixels);

  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  bool started_ = false;
};

}  // namespace vesk::render_detail
