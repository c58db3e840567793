#pragma once
// The debug view's pass: the frame view's marker lines, drawn over the lit
// scene with no depth test so a marker inside a wall or a body still shows.
#include "platform/render/detail/gl.h"

#include <vector>

#include "platform/render/detail/gl_calls.h"
#include "platform/render/detail/gl_programs.h"
#include "platform/render/frame_view.h"

namespace vesk::render_detail {

class DebugPass {
 public:
  explicit DebugPass(GlCalls& calls) : gl_(calls) {}
  ~DebugPass();
  DebugPass(const DebugPass&) = delete;
  DebugPass& operator=(const DebugPass&) = delete;

  void Build();
  /// Draws `view.debugLines` (nothing when there are none).
  void Draw(const FrameView& view, const GlPrograms& programs);

 private:
  struct Vertex {
    float x, y, z, r, g, b, a;
  };
  GlCalls& gl_;
  GLuint vao_ = 0, buffer_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace vesk::render_detail
