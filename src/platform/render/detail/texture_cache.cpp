/*
 * Keeps GPU textures for sprites, found by address, and for drawn labels, found by text, font,
 * size and wrap. A miss uploads pixels through Make; a hit only stamps the entry with the current
 * frame. Evict compares those stamps with the frame counter to drop what has gone unused, and one
 * white texel stands in for sprites without pixels.
 */
#include "platform/render/detail/texture_cache.h"

#include <utility>
#include <vector>

#include "platform/ui/sprite.h"

namespace vesk::render_detail {

TextureCache::TextureCache(GlCalls& calls) : gl_(calls) {
  const uint8_t whitePixel[4] = {255, 255, 255, 255};
  white_ = Make(1, 1, whitePixel, 0);
}

TextureCache::~TextureCache() {
  for (auto& [k, t] : texts_) Release(t);
  for (auto& [k, t] : sprites_) Release(t);
  VESK_GL(gl_, glDeleteTextures(1, &white_));
}

// rowPixels is the source row length in pixels, 0 meaning tightly packed. A label 10 wide with
// rows of 12 has 2 pixels skipped per row. The setting is put back to 0 so later uploads don't
// inherit it.
GLuint TextureCache::Make(int w, int h, const void* rgba, int rowPixels) {
  GLuint t = 0;
  VESK_GL(gl_, glGenTextures(1, &t));
  VESK_GL(gl_, glBindTexture(GL_TEXTURE_2D, t));
  VESK_GL(gl_, glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
  VESK_GL(gl_, glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels));
  VESK_GL(gl_, glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba));
  VESK_GL(gl_, glPixelStorei(GL_UNPACK_ROW_LENGTH, 0));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
  return t;
}

void TextureCache::Release(UiTexture& t) {
  VESK_GL(gl_, glDeleteTextures(1, &t.texture));
  t.texture = 0;
}

GLuint TextureCache::Sprite(const vesk::Sprite* s) {
  if (!s || s->pixels().empty()) return white_;
  if (auto it = sprites_.find(s); it != sprites_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  UiTexture t;
  t.width = s->width();
  t.height = s->height();
  t.texture = Make(s->width(), s->height(), s->pixels().data(), 0);
  t.lastUsed = frame_;
  sprites_.emplace(s, t);
  return t.texture;
}

const UiTexture* TextureCache::Text(const std::string& text, const std::string& fontPath, int pixels,
                                    int wrap) {
  key_ = text;
  key_ += '\x1f';
  key_ += fontPath;
  key_ += ',';
  key_ += std::to_string(pixels);
  key_ += ',';
  key_ += std::to_string(wrap);
  if (auto it = texts_.find(key_); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  // A failed draw is not cached, so the next call tries again.
  if (!raster_.Draw(text, fontPath, pixels, wrap, scratch_)) return nullptr;
  UiTexture t;
  t.width = scratch_.width;
  t.height = scratch_.height;
  t.texture = Make(scratch_.width, scratch_.height, scratch_.rgba.data(), scratch_.rowPixels);
  t.lastUsed = frame_;
  return &texts_.emplace(key_, t).first->second;
}

// The pointer is only looked up, not dereferenced. A sprite shown with the white texel has no
// entry, so that shared texture survives.
void TextureCache::Release(const vesk::Sprite* sprite) {
  auto it = sprites_.find(sprite);
  if (it == sprites_.end()) return;
  Release(it->second);
  sprites_.erase(it);
}

void TextureCache::Evict() {
  auto evict = [&](auto& entries, uint64_t frames) {
    for (auto it = entries.begin(); it != entries.end();) {
      // Adding to lastUsed avoids unsigned underflow in early frames. A label last used in frame
      // 100 goes once the counter reaches 221, as 100 + 120 < 221.
      if (it->second.lastUsed + frames < frame_) {
        Release(it->second);
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  };
  evict(texts_, 120);
  evict(sprites_, 600);
}

}  // namespace vesk::render_detail
