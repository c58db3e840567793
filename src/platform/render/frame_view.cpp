#include "platform/render/frame_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/pose_history.h"
#include "platform/ui/ui_system.h"

namespace vesk {

using render_detail::Mat4;

Camera* ActiveCamera() {
  Camera* best = nullptr;
  for (Camera* c : Camera::allCameras())
    if (c && c->isActiveAndEnabled() && (!best || c->depth >= best->depth)) best = c;
  return best;
}

namespace {

// Where a transform is drawn: between its last two fixed-step poses when the pose history
// smooths motion, else where it stands.
void DrawnPose(const PoseHistory* history, const Transform& t, Vector3& p, Quaternion& q) {
  if (history)
    history->DrawPose(t, p, q);
  else
    p = t.position(), q = t.rotation();
}

void ViewCamera(const PoseHistory* history, int w, int h, CameraView& v) {
  v = CameraView{};
  if (Camera* camera = ActiveCamera()) {
    DrawnPose(history, *camera->transform(), v.eye, v.rotation);
    v.fieldOfView = camera->fieldOfView;
    v.nearZ = std::max(camera->nearClipPlane, 0.01f);
    v.farZ = std::max(camera->farClipPlane, v.nearZ + 0.1f);
  }
  v.aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  v.viewProj = Mat4::Perspective(v.fieldOfView, v.aspect, v.nearZ, v.farZ) * Mat4::View(v.eye, v.rotation);
}

// The shadow map covers the ground around what the camera looks at.
void FrameSunShadow(const CameraView& camera, SunView& sun) {
  const float half = 30.0f;
  const Vector3 fwd = camera.rotation * Vector3::forward;
  const Vector3 focus = camera.eye + Vector3(fwd.x, 0, fwd.z).normalized() * (half * 0.6f);
  const Vector3 dir = sun.direction;
  Quaternion lightRot =
      Quaternion::LookRotation(dir, std::abs(dir.y) > 0.99f ? Vector3::forward : Vector3::up);
  Mat4 lightView = Mat4::View(focus - dir * 150.0f, lightRot);
  // Snap to whole shadow texels so the edges hold still as the camera moves.
  const float texel = 2 * half / kShadowMapSize;
  lightView.at(0, 3) = std::floor(lightView.at(0, 3) / texel) * texel;
  lightView.at(1, 3) = std::floor(lightView.at(1, 3) / texel) * texel;
  sun.lightViewProj = Mat4::Ortho(half, half, 1.0f, 300.0f) * lightView;
  // Light clip space to shadow-map texture space: [−1, 1] to [0, 1] on each axis.
  Mat4 toTexture;
  for (int i = 0; i < 3; ++i) toTexture.at(i, i) = 0.5f, toTexture.at(i, 3) = 0.5f;
  sun.shadowFromWorld = toTexture * sun.lightViewProj;
}

// The batch of `mesh`, started when the mesh first appears this frame.
InstanceBatch& BatchOf(FrameView& view, const std::shared_ptr<Mesh>& mesh) {
  for (size_t i = 0; i < view.batchCount; ++i)
    if (view.batches[i].mesh == mesh) return view.batches[i];
  if (view.batchCount == view.batches.size()) view.batches.emplace_back();
  InstanceBatch& b = view.batches[view.batchCount++];
  b.mesh = mesh;
  b.instances.clear();
  return b;
}

}  // namespace

void BuildFrameView(World* world, int width, int height, FrameView& view) {
  const PoseHistory* history = PoseHistory::Get();
  view.width = width;
  view.height = height;
  ViewCamera(history, width, height, view.camera);
  view.sun = SunView{};
  view.sun.direction = Quaternion::Euler(50, -30, 0) * Vector3::forward;
  for (size_t i = 0; i < view.batchCount; ++i) view.batches[i].instances.clear();
  view.batchCount = 0;
  view.instanceCount = 0;
  view.transparent.clear();
  bool sunFound = false;
  if (world) {
    for (const auto& go : world->activeScene().objects()) {
      if (!go->activeInHierarchy()) continue;
      if (!sunFound) {
        auto* light = go->GetComponent<Light>();
        if (light && light->enabled() && light->type == LightType::Directional) {
          view.sun.direction = go->transform()->forward();
          view.sun.color = light->color;
          view.sun.intensity = light->intensity;
          sunFound = true;
        }
      }
      auto* r = go->GetComponent<MeshRenderer>();
      if (!r || !r->enabled()) continue;
      auto* f = go->GetComponent<MeshFilter>();
      if (!f || !f->sharedMesh || f->sharedMesh->vertices.empty() || f->sharedMesh->triangles.empty())
        continue;
      const Transform* t = go->transform();
      Vector3 p;
      Quaternion q;
      DrawnPose(history, *t, p, q);
      MeshInstance inst;
      const Mat4 m = Mat4::TRS(p, q, t->lossyScale());
      std::copy(m.m, m.m + 16, inst.model);
      inst.color[0] = r->color.r, inst.color[1] = r->color.g, inst.color[2] = r->color.b,
      inst.color[3] = r->color.a;
      ++view.instanceCount;
      if (r->color.a < 1.0f) {
        view.transparent.push_back({f->sharedMesh, inst, (p - view.camera.eye).sqrMagnitude()});
        continue;
      }
      BatchOf(view, f->sharedMesh).instances.push_back(inst);
    }
  }
  // Back to front, so each see-through surface blends over what lies behind it.
  std::stable_sort(
      view.transparent.begin(), view.transparent.end(),
      [](const TransparentInstance& a, const TransparentInstance& b) { return a.distance2 > b.distance2; });
  // Unused batches let go of their meshes, so a freed mesh leaves the caches.
  for (size_t i = view.batchCount; i < view.batches.size(); ++i) view.batches[i].mesh.reset();
  FrameSunShadow(view.camera, view.sun);
  view.ui.clear();
  if (const UISystem* ui = UISystem::Get()) ui->BuildDrawList(view.ui);
}

}  // namespace vesk
