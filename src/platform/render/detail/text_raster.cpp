#include "platform/render/detail/text_raster.h"

#include <SDL.h>

#if VESK_HAVE_FRIBIDI
#include <fribidi.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>

namespace vesk::render_detail {

std::string& DefaultFontPath() {
  static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  return path;
}

TextRaster::~TextRaster() {
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (started_) TTF_Quit();
}

// A typeface at a size: the label's own font file, else the default one.
TTF_Font* TextRaster::Open(const std::string& path, int pixels) {
  pixels = std::clamp(pixels, 4, 256);
  auto key = std::make_pair(path, pixels);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!started_) {
    if (TTF_Init() != 0) return nullptr;
    started_ = true;
  }
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixels);
  if (!f && path != DefaultFontPath()) f = TTF_OpenFont(DefaultFontPath().c_str(), pixels);
  // Labels stored shaped and in visual order (pre-shaped Farsi included) are drawn as stored.
  if (f) TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
  fonts_[key] = f;
  return f;
}

namespace {

std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

std::string Encode(const std::u32string& s, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    const char32_t c = s[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Arabic-script letters as typed (logical order, unjoined): such a label is shaped and ordered when
// drawn. A label with any presentation form (U+FB50..U+FDFF, U+FE70..U+FEFF) was stored already
// shaped and in visual order, digits and all ("۲۰۲۲ ﺍﺭﻮﯾﺭﺩ"), so it keeps drawing exactly as stored;
// the Arabic-Indic digits alone are no reason to reorder a label either.
bool NeedsShapingCodePoints(const std::u32string& text) {
  bool letters = false;
  for (char32_t c : text) {
    if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return false;
    const bool digit = (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
    if (!digit &&
        ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF)))
      letters = true;
  }
  return letters;
}

// One stretch of a line in a single direction, in logical order.
struct Run {
  size_t from, to;
  int level;
};

// The runs of a right-to-left paragraph in the order they are drawn, left to right.
std::vector<Run> VisualRuns(const std::u32string& line) {
  std::vector<int> levels(line.size(), 1);
#if VESK_HAVE_FRIBIDI
  std::vector<FriBidiChar> chars(line.begin(), line.end());
  std::vector<FriBidiCharType> types(chars.size());
  std::vector<FriBidiBracketType> brackets(chars.size());
  std::vector<FriBidiLevel> embedding(chars.size());
  const auto n = static_cast<FriBidiStrIndex>(chars.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_RTL;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, embedding.data()) != 0)
    for (size_t i = 0; i < line.size(); ++i) levels[i] = embedding[i];
#endif
  std::vector<Run> runs;
  for (size_t i = 0; i < line.size(); ++i) {
    if (runs.empty() || runs.back().level != levels[i])
      runs.push_back({i, i + 1, levels[i]});
    else
      runs.back().to = i + 1;
  }
  // Reorder: from the highest level down to the lowest odd one, reverse every stretch of runs at
  // that level or above.
  int highest = 0, lowestOdd = 1000;
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
      i = j;
    }
  }
  return runs;
}

SDL_Surface* ToRgba(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  return rgba;
}

// A right-to-left line: each run shaped by HarfBuzz (through SDL2_ttf) in its own direction, the runs
// side by side in their visual order.
SDL_Surface* DrawBidiLine(TTF_Font* font, const std::u32string& line) {
  std::vector<SDL_Surface*> parts;
  int width = 0;
  for (const Run& r : VisualRuns(line)) {
    const std::string utf8 = Encode(line, r.from, r.to);
    const bool rtl = r.level % 2 == 1;
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, rtl ? "Arab" : "Latn");
    SDL_Surface* part = ToRgba(TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!part) continue;
    width += part->w;
    parts.push_back(part);
  }
  TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, "Latn");
  const int height = TTF_FontHeight(font);
  SDL_Surface* out =
      width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888) : nullptr;
  int x = 0;
  for (SDL_Surface* p : parts) {
    if (out) {
      SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);
      SDL_Rect at{x, 0, p->w, std::min(p->h, height)};
      SDL_BlitSurface(p, nullptr, out, &at);
    }
    x += p->w;
    SDL_FreeSurface(p);
  }
  return out;
}

// Lines one under the other, each flush right (the side a right-to-left paragraph starts on).
SDL_Surface* DrawBidi(TTF_Font* font, const std::u32string& text) {
  std::vector<SDL_Surface*> lines;
  int width = 0, height = 0;
  const int lineHeight = TTF_FontLineSkip(font);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    SDL_Surface* l = DrawBidiLine(font, text.substr(start, end - start));
    lines.push_back(l);
    if (l) width = std::max(width, l->w);
    height += lineHeight;
    start = end + 1;
  }
  SDL_Surface* out =
      width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888) : nullptr;
  int y = 0;
  for (SDL_Surface* l : lines) {
    if (l && out) {
      SDL_SetSurfaceBlendMode(l, SDL_BLENDMODE_NONE);
      SDL_Rect at{width - l->w, y, l->w, l->h};
      SDL_BlitSurface(l, nullptr, out, &at);
    }
    if (l) SDL_FreeSurface(l);
    y += lineHeight;
  }
  return out;
}

}  // namespace

bool NeedsShaping(const std::string& text) {
  return NeedsShapingCodePoints(Decode(text));
}

std::vector<BidiRun> BidiRuns(const std::string& line) {
  const std::u32string cps = Decode(line);
  std::vector<BidiRun> out;
  for (const Run& r : VisualRuns(cps)) out.push_back({Encode(cps, r.from, r.to), r.level % 2 == 1});
  return out;
}

bool TextRaster::Draw(const std::string& text, const std::string& fontPath, int pixels, int wrap,
                      TextImage& out) {
  TTF_Font* font = Open(fontPath, pixels);
  if (!font) return false;
  const std::u32string codePoints = Decode(text);
  SDL_Surface* rgba = nullptr;
  if (NeedsShapingCodePoints(codePoints)) {
    rgba = DrawBidi(font, codePoints);
  } else {
    rgba = ToRgba(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                 static_cast<Uint32>(std::max(wrap, 0))));
  }
  if (!rgba) return false;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rowPixels = rgba->pitch / 4;
  const size_t bytes = static_cast<size_t>(rgba->pitch) * static_cast<size_t>(rgba->h);
  out.rgba.resize(bytes);
  if (bytes) std::memcpy(out.rgba.data(), rgba->pixels, bytes);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace vesk::render_detail
