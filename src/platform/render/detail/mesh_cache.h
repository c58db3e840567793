#pragma once
// The meshes on the GPU: vertex and index buffers made on a mesh's first frame, an instance
// buffer each frame's instances go into, and the cache's one way out (a mesh asset that went
// away, or whose address came back for another mesh).
#include "platform/render/detail/gl.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/detail/gl_calls.h"
#include "platform/render/frame_view.h"

namespace vesk::render_detail {

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
  GLsizei indexCount = 0;
  size_t instanceCapacity = 0;
  /// Instances this frame draws (0: not drawn this frame).
  GLsizei frameInstances = 0;
};

class MeshCache {
 public:
  explicit MeshCache(GlCalls& calls) : gl_(calls) {}
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  /// The GPU copy of `mesh`, made on first use; null for a mesh without triangles.
  GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
  /// Puts a frame's instances of one mesh into its instance buffer (grown when too small).
  void UploadInstances(GpuMesh& g, const std::vector<MeshInstance>& instances);
  /// Visits the meshes this frame draws, in the cache's order.
  template <class Visit>
  void ForEachDrawn(Visit visit) {
    for (auto& [k, g] : meshes_)
      if (g.frameInstances > 0) visit(g);
  }
  /// Forgets the last frame's instance counts.
  void BeginFrame() {
    for (auto& [k, g] : meshes_) g.frameInstances = 0;
  }
  /// Lets go of meshes whose mesh asset went away.
  void EvictExpired();
  size_t size() const { return meshes_.size(); }

 private:
  void Release(GpuMesh& g);

  GlCalls& gl_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace vesk::render_detail
