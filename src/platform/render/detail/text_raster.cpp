#include "platform/render/detail/text_raster.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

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
  // Labels arrive shaped and in visual order (pre-shaped Farsi included): drawn as stored.
  if (f) TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
  fonts_[key] = f;
  return f;
}

bool TextRaster::Draw(const std::string& text, const std::string& fontPath, int pixels, int wrap,
                      TextImage& out) {
  TTF_Font* font = Open(fontPath, pixels);
  if (!font) return false;
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(std::max(wrap, 0)));
  if (!s) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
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
