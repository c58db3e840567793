#pragma once
// The UI's textures on the GPU: sprites by their asset, labels by their text, font, size and
// wrap width, and one white texel for plain fills. Each entry remembers the frame it was last
// drawn in; the cache's one eviction lets go of those not drawn for a while, through its one
// release.
#include "platform/render/detail/gl.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render/detail/gl_calls.h"
#include "platform/render/detail/text_raster.h"

namespace vesk {
class Sprite;
}

namespace vesk::render_detail {

struct UiTexture {
  GLuint texture = 0;
  int width = 0, height = 0;
  uint64_t lastUsed = 0;
};

class TextureCache {
 public:
  explicit TextureCache(GlCalls& calls);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// Starts frame `frame`: what is drawn from here on counts as used in it.
  void BeginFrame(uint64_t frame) { frame_ = frame; }
  /// A sprite's texture (the white texel for no sprite or one without pixels).
  GLuint Sprite(const vesk::Sprite* sprite);
  /// A label's texture; null when its text cannot be drawn.
  const UiTexture* Text(const std::string& text, const std::string& fontPath, int pixels, int wrap);
  /// Lets go of labels not drawn for 120 frames (timers and speeds change every frame and
  /// would pile up) and of sprites not drawn for 600.
  void Evict();
  /// Lets go of one sprite's texture at once (its picture changed, or the sprite is going).
  void Release(const vesk::Sprite* sprite);
  GLuint white() const { return white_; }

 private:
  GLuint Make(int w, int h, const void* rgba, int rowPixels);
  void Release(UiTexture& t);

  GlCalls& gl_;
  TextRaster raster_;
  TextImage scratch_;
  GLuint white_ = 0;
  uint64_t frame_ = 0;
  std::unordered_map<std::string, UiTexture> texts_;
  std::unordered_map<const vesk::Sprite*, UiTexture> sprites_;
  std::string key_;
};

}  // namespace vesk::render_detail
