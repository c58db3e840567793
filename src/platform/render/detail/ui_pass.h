#pragma once
// The UI pass: the frame view's draw list as screen-pixel triangles, one run per texture, drawn
// over the scene in the list's order.
#include "platform/render/detail/gl.h"

#include <vector>

#include "platform/render/detail/gl_calls.h"
#include "platform/render/detail/gl_programs.h"
#include "platform/render/detail/texture_cache.h"
#include "platform/render/frame_view.h"

namespace vesk::render_detail {

class UiPass {
 public:
  explicit UiPass(GlCalls& calls) : gl_(calls) {}
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  void Build();
  /// Draws `view`'s UI items into the bound framebuffer; `screenW`×`screenH` is the size UI
  /// coordinates are given in.
  void Draw(const FrameView& view, const GlPrograms& programs, TextureCache& textures, float screenW,
            float screenH);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Run {
    GLuint texture;
    GLint first;
    GLsizei count;
  };
  void Add(GLuint texture, const Color& color, Vector3 ll, Vector3 ul, Vector3 lr);

  GlCalls& gl_;
  GLuint vao_ = 0, buffer_ = 0;
  size_t capacity_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  std::vector<Vector2> tris_;
};

}  // namespace vesk::render_detail
