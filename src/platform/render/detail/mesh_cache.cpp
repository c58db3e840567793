/*
 * Keeps one set of GPU buffers per mesh, keyed by the mesh's address. Upload builds the set on
 * first use and afterwards returns it without comparing the mesh's contents; UploadInstances then
 * fills the per-instance buffer of that set. An entry does not keep its mesh alive, so
 * EvictExpired frees the buffers of meshes that are gone. All of this, the destructor included,
 * needs the GL context current.
 */
#include "platform/render/detail/mesh_cache.h"

#include <utility>

#include "platform/core/renderer.h"

namespace vesk::render_detail {

MeshCache::~MeshCache() {
  for (auto& [k, g] : meshes_) Release(g);
}

// Frees only the GL objects; a caller that keeps the map must also erase the entry, or its dead
// names would be used again.
void MeshCache::Release(GpuMesh& g) {
  VESK_GL(gl_, glDeleteVertexArrays(1, &g.vao));
  GLuint b[3] = {g.vertices, g.indices, g.instances};
  VESK_GL(gl_, glDeleteBuffers(3, b));
}

void MeshCache::EvictExpired() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

GpuMesh* MeshCache::Upload(const std::shared_ptr<Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    if (it->second.source.lock() == mesh) return &it->second;
    // A freed mesh's address came back for another one: rebuild.
    Release(it->second);
    meshes_.erase(it);
  }
  // A mesh with nothing to draw gets no entry, so callers must handle null.
  if (mesh->vertices.empty() || mesh->triangles.empty()) return nullptr;
  GpuMesh g;
  g.source = mesh;
  std::vector<float> data;
  data.reserve(mesh->vertices.size() * 6);
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    Vector3 p = mesh->vertices[i];
    Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3::up;
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  std::vector<GLuint> idx;
  idx.reserve(mesh->triangles.size());
  // A negative or too large index becomes 0 instead of reading outside the buffer, and the count
  // stays whole so later triangles keep their grouping: with 4 vertices, 0, 1, 7 becomes 0, 1, 0,
  // which has no area.
  for (int t : mesh->triangles)
    idx.push_back(t >= 0 && static_cast<size_t>(t) < mesh->vertices.size() ? static_cast<GLuint>(t) : 0u);
  VESK_GL(gl_, glGenVertexArrays(1, &g.vao));
  VESK_GL(gl_, glBindVertexArray(g.vao));
  VESK_GL(gl_, glGenBuffers(1, &g.vertices));
  VESK_GL(gl_, glBindBuffer(GL_ARRAY_BUFFER, g.vertices));
  VESK_GL(gl_, glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                            data.data(), GL_STATIC_DRAW));
  VESK_GL(gl_, glEnableVertexAttribArray(0));
  VESK_GL(gl_, glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr));
  VESK_GL(gl_, glEnableVertexAttribArray(1));
  VESK_GL(gl_, glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                     reinterpret_cast<const void*>(3 * sizeof(float))));
  VESK_GL(gl_, glGenBuffers(1, &g.indices));
  // Unlike GL_ARRAY_BUFFER, this binding is stored in the vertex array, so it must be made while
  // `g.vao` is bound.
  VESK_GL(gl_, glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices));
  VESK_GL(gl_, glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)),
                            idx.data(), GL_STATIC_DRAW));
  g.indexCount = static_cast<GLsizei>(idx.size());
  VESK_GL(gl_, glGenBuffers(1, &g.instances));
  VESK_GL(gl_, glBindBuffer(GL_ARRAY_BUFFER, g.instances));
  // Five vec4 attributes take locations 2 to 6 at byte offsets 0, 16, 32, 48 and 64, so
  // MeshInstance must begin with 20 packed floats. The divisor of 1 advances them once per
  // instance.
  for (GLuint a = 0; a < 5; ++a) {
    VESK_GL(gl_, glEnableVertexAttribArray(2 + a));
    VESK_GL(gl_,
            glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<const void*>(static_cast<size_t>(a) * 4 * sizeof(float))));
    VESK_GL(gl_, glVertexAttribDivisor(2 + a, 1));
  }
  VESK_GL(gl_, glBindVertexArray(0));
  return &meshes_.emplace(mesh.get(), std::move(g)).first->second;
}

void MeshCache::UploadInstances(GpuMesh& g, const std::vector<MeshInstance>& instances) {
  VESK_GL(gl_, glBindBuffer(GL_ARRAY_BUFFER, g.instances));
  if (instances.size() > g.instanceCapacity) {
    // Doubling leaves room for growth: 10 instances that do not fit reserve 20 places, and the
    // storage is next replaced at 21.
    g.instanceCapacity = instances.size() * 2;
    VESK_GL(gl_,
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity * sizeof(MeshInstance)),
                         nullptr, GL_STREAM_DRAW));
  }
  VESK_GL(gl_, glBufferSubData(GL_ARRAY_BUFFER, 0,
                               static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                               instances.data()));
  g.frameInstances = static_cast<GLsizei>(instances.size());
}

}  // namespace vesk::render_detail
