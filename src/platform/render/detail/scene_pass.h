#pragma once
// The scene pass: depth from the sun into the shadow map, the lit opaque meshes, the sky behind
// them, then the see-through meshes blended over it all, from a frame view.
#include "platform/render/detail/gl.h"

#include <string>
#include <vector>

#include "platform/render/detail/gl_calls.h"
#include "platform/render/detail/gl_programs.h"
#include "platform/render/detail/mesh_cache.h"
#include "platform/render/frame_view.h"

namespace vesk::render_detail {

class ScenePass {
 public:
  explicit ScenePass(GlCalls& calls) : gl_(calls) {}
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  /// Makes the shadow map; false with `error` when the driver refuses a depth-only target.
  bool Build(std::string& error);
  /// Draws `view` into the bound framebuffer; returns the number of mesh batches drawn.
  int Draw(const FrameView& view, const GlPrograms& programs, MeshCache& meshes);

 private:
  GlCalls& gl_;
  GLuint emptyVao_ = 0, shadowFbo_ = 0, shadowTexture_ = 0;
  /// The instances of one run of see-through meshes, reused frame to frame.
  std::vector<MeshInstance> run_;
};

}  // namespace vesk::render_detail
