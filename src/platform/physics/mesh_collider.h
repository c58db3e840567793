#pragma once
// A collider with the shape of a triangle mesh: level geometry, vehicle
// bodies. A non-convex mesh can only be static or on a kinematic body; a
// convex one uses the hull of the vertices and may move freely.
#include <memory>
#include <vector>

#include "platform/core/renderer.h"
#include "platform/physics/collider.h"

namespace vesk {

class MeshCollider : public Collider {
  VESK_COMPONENT(MeshCollider, Collider)

 public:
  MeshCollider() = default;
  static void Reflect(TypeBuilder<MeshCollider>& t);

  /// The triangle mesh (a mesh asset path or primitive name in scene files); null gives no shape.
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  /// Replaces the triangle mesh; the shape is rebuilt.
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  /// Use the convex hull of the mesh (needed on a dynamic body).
  bool convex() const { return convex_; }
  /// Switches between the hull and the exact triangles.
  void SetConvex(bool convex);

  /// The shape for the physics world; false with `error` when a value is invalid.
  bool Describe(ShapeDesc& out, std::string& error) const override;

 private:
  std::shared_ptr<Mesh> sharedMesh_;
  bool convex_ = false;
};

}  // namespace vesk
