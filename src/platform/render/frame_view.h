#pragma once
// What a frame shows, as plain data built from the scene before any GL call: the camera, the
// sun, the meshes' instances grouped by mesh, and the UI's draw list. The passes only turn it
// into GL calls, so deciding what to draw is testable without a GL context.
#include <memory>
#include <vector>

#include "platform/core/debug_draw.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/render/detail/mat4.h"
#include "platform/ui/ui_draw_item.h"

namespace vesk {

class Camera;
class Mesh;
class World;

/// The eye the scene is seen from, and its matrices.
struct CameraView {
  Vector3 eye{0, 2, -10};
  Quaternion rotation = Quaternion::identity();
  float fieldOfView = 60, nearZ = 0.3f, farZ = 1000, aspect = 1;
  render_detail::Mat4 viewProj;
};

/// The sun: the first active directional light (a default one when the scene has none), and
/// the square of ground its shadow map covers around what the camera looks at.
struct SunView {
  Vector3 direction;
  Color color{1, 0.96f, 0.88f};
  float intensity = 1;
  render_detail::Mat4 lightViewProj;
  /// World to shadow-map texture space ([0, 1] on each axis).
  render_detail::Mat4 shadowFromWorld;
};

/// One mesh's instance: its model matrix and colour, as the instanced vertex stream takes them.
struct MeshInstance {
  float model[16];
  float color[4];
};

/// The instances of one mesh, drawn with one call per pass.
struct InstanceBatch {
  std::shared_ptr<Mesh> mesh;
  std::vector<MeshInstance> instances;
};

/// A see-through instance (colour alpha below 1: smoke, glass, zone volumes). These are drawn
/// after every opaque mesh and the sky, farthest first, blended and without writing depth, and
/// cast no shadow.
struct TransparentInstance {
  std::shared_ptr<Mesh> mesh;
  MeshInstance instance;
  /// Squared distance from the eye to the instance's origin, metres².
  float distance2 = 0;
};

struct FrameView {
  int width = 0, height = 0;
  CameraView camera;
  SunView sun;
  /// Batches in the order their meshes first appear in the scene; only `batchCount` are used
  /// (the rest keep their storage for later frames).
  std::vector<InstanceBatch> batches;
  size_t batchCount = 0;
  /// The see-through instances, farthest from the eye first.
  std::vector<TransparentInstance> transparent;
  /// Opaque and see-through instances together.
  int instanceCount = 0;
  std::vector<UIDrawItem> ui;
  /// The debug view's marker lines; empty while the view is off.
  std::vector<DebugLine> debugLines;
};

/// Side of the square shadow map, texels.
inline constexpr int kShadowMapSize = 1024;

/// The camera the scene is seen from: of the active cameras, the one with the highest depth
/// (the later one of equal depth), as cameras drawn in depth order leave the last one on top.
Camera* ActiveCamera();

/// Fills `view` from `world` (the current world's scene, the pose history's drawn poses and the
/// UI system's draw list) for a `width`×`height` picture. Reuses `view`'s storage: steady frames
/// allocate nothing.
void BuildFrameView(World* world, int width, int height, FrameView& view);

}  // namespace vesk
