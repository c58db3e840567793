/*
 * Expands each debug line into two coloured vertices and draws them all with one call. Build must
 * run first with the GL context current, since it records the vertex layout that Draw binds. Draw
 * refills the buffer each time it has lines to show, and leaves the depth test off when it
 * returns.
 */
#include "platform/render/detail/debug_pass.h"

namespace vesk::render_detail {

DebugPass::~DebugPass() {
  if (buffer_) VESK_GL(gl_, glDeleteBuffers(1, &buffer_));
  if (vao_) VESK_GL(gl_, glDeleteVertexArrays(1, &vao_));
}

void DebugPass::Build() {
  VESK_GL(gl_, glGenVertexArrays(1, &vao_));
  VESK_GL(gl_, glBindVertexArray(vao_));
  VESK_GL(gl_, glGenBuffers(1, &buffer_));
  VESK_GL(gl_, glBindBuffer(GL_ARRAY_BUFFER, buffer_));
  VESK_GL(gl_, glEnableVertexAttribArray(0));
  VESK_GL(gl_, glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr));
  VESK_GL(gl_, glEnableVertexAttribArray(1));
  // A Vertex is seven floats, 28 bytes, so the colour starts after the three position floats, at
  // byte 12.
  VESK_GL(gl_, glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(3 * sizeof(float))));
  VESK_GL(gl_, glBindVertexArray(0));
}

void DebugPass::Draw(const FrameView& view, const GlPrograms& programs) {
  if (view.debugLines.empty() || !programs.lines) return;
  vertices_.clear();
  for (const DebugLine& l : view.debugLines) {
    vertices_.push_back({l.a.x, l.a.y, l.a.z, l.color.r, l.color.g, l.color.b, l.color.a});
    vertices_.push_back({l.b.x, l.b.y, l.b.z, l.color.r, l.color.g, l.color.b, l.color.a});
  }
  VESK_GL(gl_, glViewport(0, 0, view.width, view.height));
  VESK_GL(gl_, glDisable(GL_DEPTH_TEST));
  VESK_GL(gl_, glUseProgram(programs.lines));
  VESK_GL(gl_, glUniformMatrix4fv(programs.linesViewProj, 1, GL_FALSE, view.camera.viewProj.m));
  VESK_GL(gl_, glBindVertexArray(vao_));
  // The vertex array does not hold the GL_ARRAY_BUFFER binding, so the upload below needs it set
  // again.
  VESK_GL(gl_, glBindBuffer(GL_ARRAY_BUFFER, buffer_));
  VESK_GL(gl_, glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                            vertices_.data(), GL_STREAM_DRAW));
  VESK_GL(gl_, glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size())));
  VESK_GL(gl_, glBindVertexArray(0));
}

}  // namespace vesk::render_detail
