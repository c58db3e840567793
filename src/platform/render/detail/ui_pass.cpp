/*
 * Turns the frame's UI items into one vertex list on the CPU, then uploads and draws it in one go.
 * For each visible item Draw fills `tris_` with unit-square triangles, and Add maps them to the
 * screen and extends the current run or starts a new one. The runs hold only texture names, so
 * those textures must stay alive until the last draw call. Build has to run before the first Draw,
 * with the GL context current.
 */
#include "platform/render/detail/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/render/detail/ui_geometry.h"
#include "platform/ui/font.h"

namespace vesk::render_detail {

// Needs the context still current; GL ignores the name 0, which both fields hold until Build runs.
UiPass::~UiPass() {
  VESK_GL(gl_, glDeleteBuffers(1, &buffer_));
  VESK_GL(gl_, glDeleteVertexArrays(1, &vao_));
}

void UiPass::Build() {
  VESK_GL(gl_, glGenVertexArrays(1, &vao_));
  VESK_GL(gl_, glBindVertexArray(vao_));
  VESK_GL(gl_, glGenBuffers(1, &buffer_));
  // The buffer must be bound before the attribute pointers are set, as each pointer records the
  // buffer bound at that moment. Position, texture coordinates and colour start at floats 0, 2 and
  // 4 of a vertex.
  VESK_GL(gl_, glBindBuffer(GL_ARRAY_BUFFER, buffer_));
  VESK_GL(gl_, glEnableVertexAttribArray(0));
  VESK_GL(gl_, glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr));
  VESK_GL(gl_, glEnableVertexAttribArray(1));
  VESK_GL(gl_, glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(2 * sizeof(float))));
  VESK_GL(gl_, glEnableVertexAttribArray(2));
  VESK_GL(gl_, glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(4 * sizeof(float))));
  VESK_GL(gl_, glBindVertexArray(0));
}

// The triangles in `tris_` (unit square) mapped onto the quad with corners `ll`, `ul`, `lr`.
void UiPass::Add(GLuint texture, const Color& color, Vector3 ll, Vector3 ul, Vector3 lr) {
  if (tris_.empty()) return;
  // Only the last run is compared, which keeps the drawing order: textures A, A, B, A make three
  // runs, not two.
  if (runs_.empty() || runs_.back().texture != texture)
    runs_.push_back({texture, static_cast<GLint>(vertices_.size()), 0});
  for (Vector2 t : tris_) {
    Vector3 p = ll + (lr - ll) * t.x + (ul - ll) * t.y;
    // Texture rows run top down; screen y runs up.
    float u = t.x, v = 1 - t.y;
    vertices_.push_back({p.x, p.y, u, v, color.r, color.g, color.b, color.a});
  }
  runs_.back().count += static_cast<GLsizei>(tris_.size());
}

void UiPass::Draw(const FrameView& view, const GlPrograms& programs, TextureCache& textures, float screenW,
                  float screenH) {
  vertices_.clear();
  runs_.clear();
  for (const UIDrawItem& item : view.ui) {
    // A fully transparent item loses its outline too, since the outline's alpha is multiplied by
    // this one.
    if (item.color.a <= 0) continue;
    const Vector3 ll = item.corners[0], ul = item.corners[1], lr = item.corners[3];
    tris_.clear();
    if (item.kind == UIDrawItem::Kind::Image) {
      FillShape(item, tris_);
      Add(textures.Sprite(item.sprite), item.color, ll, ul, lr);
      continue;
    }
    if (item.text.empty()) continue;
    float rectW = (lr - ll).magnitude();
    int px = static_cast<int>(std::lround(item.fontPixels > 0 ? item.fontPixels : 14.0f));
    const std::string& fontPath =
        item.font && !item.font->filePath().empty() ? item.font->filePath() : DefaultFontPath();
    // The rectangle's width, cut to whole pixels, is the wrap width; its height plays no part
    // until the label is placed.
    const UiTexture* t = textures.Text(item.text, fontPath, px, static_cast<int>(rectW));
    if (!t) continue;
    const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
    const Vector3 at = PlaceLabel(item, tw, th);
    // One full square serves every copy of the label below; only the corners passed to Add differ.
    tris_.insert(tris_.end(),
                 {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(0, 0), Vector2(1, 1), Vector2(1, 0)});
    if (item.outline.a > 0) {
      // The outline: the glyphs in its colour a little off in eight directions, under the label.
      const float d = std::max(1.0f, std::round(static_cast<float>(px) / 14.0f));
      const Color ring(item.outline.r, item.outline.g, item.outline.b, item.outline.a * item.color.a);
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          // The centre is left for the label itself, added last so that it covers the ring.
          if (dx == 0 && dy == 0) continue;
          const Vector3 o = at + Vector3(static_cast<float>(dx) * d, static_cast<float>(dy) * d, 0);
          Add(t->texture, ring, o, o + Vector3(0, th, 0), o + Vector3(tw, 0, 0));
        }
    }
    Add(t->texture, item.color, at, at + Vector3(0, th, 0), at + Vector3(tw, 0, 0));
  }
  // Leaves the GL state untouched when there is nothing to draw.
  if (vertices_.empty()) return;
  VESK_GL(gl_, glDisable(GL_DEPTH_TEST));
  VESK_GL(gl_, glEnable(GL_BLEND));
  // Alpha has its own factors so the target gathers coverage: 0.5 drawn over 0 leaves 0.5, where
  // the colour factors would leave 0.25.
  VESK_GL(gl_, glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
  VESK_GL(gl_, glViewport(0, 0, view.width, view.height));
  VESK_GL(gl_, glUseProgram(programs.ui));
  VESK_GL(gl_, glUniform2f(programs.uiScreen, screenW, screenH));
  VESK_GL(gl_, glUniform1i(programs.uiTexture, 0));
  VESK_GL(gl_, glActiveTexture(GL_TEXTURE0));
  VESK_GL(gl_, glBindVertexArray(vao_));
  // Binding the vertex array does not bind its buffer for uploads, so that is done here.
  VESK_GL(gl_, glBindBuffer(GL_ARRAY_BUFFER, buffer_));
  // Capacity counts vertices. Doubling the need leaves room for growth, and later frames that fit
  // reuse the storage.
  if (vertices_.size() > capacity_) {
    capacity_ = vertices_.size() * 2;
    VESK_GL(gl_, glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr,
                              GL_STREAM_DRAW));
  }
  VESK_GL(gl_, glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                               vertices_.data()));
  for (const Run& r : runs_) {
    VESK_GL(gl_, glBindTexture(GL_TEXTURE_2D, r.texture));
    VESK_GL(gl_, glDrawArrays(GL_TRIANGLES, r.first, r.count));
  }
  VESK_GL(gl_, glBindVertexArray(0));
}

}  // namespace vesk::render_detail
