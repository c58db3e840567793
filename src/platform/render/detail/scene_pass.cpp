/*
 * Draws a frame in a fixed order of passes that lean on each other's results. Opaque instances are
 * uploaded once, then drawn first from the sun into the shadow map and again from the camera with
 * that map bound. The sky and the see-through runs come after, tested against the depth the opaque
 * meshes left. Build must succeed before Draw, since Draw uses the framebuffer, texture and empty
 * vertex array made there.
 */
#include "platform/render/detail/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/math/mathf.h"

namespace vesk::render_detail {
namespace {

constexpr Color kZenith(0.28f, 0.47f, 0.78f);
// Serves as the clear colour, the haze and the sky's horizon, so far meshes fade into the sky
// behind them.
constexpr Color kHorizon(0.74f, 0.83f, 0.92f);
constexpr Color kBelow(0.42f, 0.44f, 0.46f);

}  // namespace

// Needs the GL context still current. Names left at 0 because Build never ran are ignored by the
// glDelete calls.
ScenePass::~ScenePass() {
  VESK_GL(gl_, glDeleteTextures(1, &shadowTexture_));
  VESK_GL(gl_, glDeleteFramebuffers(1, &shadowFbo_));
  VESK_GL(gl_, glDeleteVertexArrays(1, &emptyVao_));
}

// On failure the objects made so far stay until the destructor; on either path framebuffer 0 is
// left bound.
bool ScenePass::Build(std::string& error) {
  VESK_GL(gl_, glGenVertexArrays(1, &emptyVao_));
  // The shadow map: depth compared in the sampler.
  VESK_GL(gl_, glGenTextures(1, &shadowTexture_));
  VESK_GL(gl_, glBindTexture(GL_TEXTURE_2D, shadowTexture_));
  VESK_GL(gl_, glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                            GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE));
  // The shader's sampler2DShadow needs compare mode: a lookup gives 1 (lit) where the point's
  // depth is at most the stored one, else 0.
  VESK_GL(gl_, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL));
  VESK_GL(gl_, glGenFramebuffers(1, &shadowFbo_));
  VESK_GL(gl_, glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_));
  VESK_GL(gl_, glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0));
  GLenum none = GL_NONE;
  // With no colour attachment, colour drawing and reading are switched off for this framebuffer.
  VESK_GL(gl_, glDrawBuffers(1, &none));
  VESK_GL(gl_, glReadBuffer(GL_NONE));
  const bool complete = VESK_GL(gl_, glCheckFramebufferStatus(GL_FRAMEBUFFER)) == GL_FRAMEBUFFER_COMPLETE;
  VESK_GL(gl_, glBindFramebuffer(GL_FRAMEBUFFER, 0));
  if (!complete) error = "the driver refuses a depth-only framebuffer for shadows";
  return complete;
}

// The returned count covers opaque batches only: meshes without triangles and see-through runs are
// left out. BeginFrame has to come first, or meshes counted last frame would be drawn again by
// ForEachDrawn.
int ScenePass::Draw(const FrameView& view, const GlPrograms& programs, MeshCache& meshes) {
  // Upload each mesh's instances once; both passes draw from them.
  meshes.BeginFrame();
  int batches = 0;
  for (size_t i = 0; i < view.batchCount; ++i) {
    const InstanceBatch& b = view.batches[i];
    GpuMesh* g = meshes.Upload(b.mesh);
    if (!g) continue;
    meshes.UploadInstances(*g, b.instances);
    ++batches;
  }
  auto drawBatches = [&] {
    meshes.ForEachDrawn([&](const GpuMesh& g) {
      VESK_GL(gl_, glBindVertexArray(g.vao));
      VESK_GL(gl_, glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                           g.frameInstances));
    });
  };
  const CameraView& cam = view.camera;
  const SunView& sun = view.sun;
  const int w = view.width, h = view.height;

  GLint target = 0;
  // Remembers the caller's framebuffer, because the shadow pass binds its own and the scene must
  // return to this one.
  VESK_GL(gl_, glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target));
  VESK_GL(gl_, glEnable(GL_DEPTH_TEST));
  VESK_GL(gl_, glDepthFunc(GL_LEQUAL));
  VESK_GL(gl_, glDisable(GL_CULL_FACE));
  VESK_GL(gl_, glDisable(GL_BLEND));

  // Depth from the sun.
  VESK_GL(gl_, glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_));
  VESK_GL(gl_, glViewport(0, 0, kShadowMapSize, kShadowMapSize));
  VESK_GL(gl_, glClear(GL_DEPTH_BUFFER_BIT));
  VESK_GL(gl_, glEnable(GL_POLYGON_OFFSET_FILL));
  // Pushes stored depths away from the sun, more on steep slopes, so surfaces don't shadow
  // themselves.
  VESK_GL(gl_, glPolygonOffset(2.0f, 4.0f));
  VESK_GL(gl_, glUseProgram(programs.shadow));
  VESK_GL(gl_, glUniformMatrix4fv(programs.shadowLightViewProj, 1, GL_FALSE, sun.lightViewProj.m));
  drawBatches();
  VESK_GL(gl_, glDisable(GL_POLYGON_OFFSET_FILL));

  // The lit meshes, then the sky around them.
  const GlPrograms::MeshUniforms& mu = programs.meshU;
  VESK_GL(gl_, glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target)));
  VESK_GL(gl_, glViewport(0, 0, w, h));
  VESK_GL(gl_, glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1));
  VESK_GL(gl_, glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
  VESK_GL(gl_, glUseProgram(programs.mesh));
  VESK_GL(gl_, glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, cam.viewProj.m));
  VESK_GL(gl_, glUniformMatrix4fv(mu.shadowFromWorld, 1, GL_FALSE, sun.shadowFromWorld.m));
  const Vector3 toLight = sun.direction * -1.0f;
  VESK_GL(gl_, glUniform3f(mu.toLight, toLight.x, toLight.y, toLight.z));
  VESK_GL(gl_, glUniform3f(mu.lightColor, sun.color.r * sun.intensity, sun.color.g * sun.intensity,
                           sun.color.b * sun.intensity));
  VESK_GL(gl_, glUniform3f(mu.ambient, 0.38f, 0.41f, 0.46f));
  VESK_GL(gl_, glUniform3f(mu.eye, cam.eye.x, cam.eye.y, cam.eye.z));
  VESK_GL(gl_, glUniform3f(mu.haze, kHorizon.r, kHorizon.g, kHorizon.b));
  const float hazeDistance = std::min(cam.farZ, 600.0f);
  // The shader multiplies squared distance by this. With farZ 1000 the haze distance is 600 and
  // the scale 1/360000, so a point 300 away gets 90000/360000 = 0.25 haze.
  VESK_GL(gl_, glUniform1f(mu.hazeScale, 1.0f / (hazeDistance * hazeDistance)));
  VESK_GL(gl_, glActiveTexture(GL_TEXTURE0));
  VESK_GL(gl_, glBindTexture(GL_TEXTURE_2D, shadowTexture_));
  VESK_GL(gl_, glUniform1i(mu.shadowMap, 0));
  drawBatches();

  // The sky last, behind everything: only the pixels no mesh covers are shaded.
  const Vector3 fwd = cam.rotation * Vector3::forward, right = cam.rotation * Vector3::right,
                up = cam.rotation * Vector3::up;
  // Half the vertical view angle, from degrees: 60 gives tan 30° ≈ 0.577, and an aspect of 2 makes
  // the horizontal half 1.155.
  const float tanY = std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
  const GlPrograms::SkyUniforms& su = programs.skyU;
  VESK_GL(gl_, glDisable(GL_BLEND));
  // Depth writes stay off from here through the see-through runs.
  VESK_GL(gl_, glDepthMask(GL_FALSE));
  VESK_GL(gl_, glUseProgram(programs.sky));
  VESK_GL(gl_, glUniform3f(su.forward, fwd.x, fwd.y, fwd.z));
  VESK_GL(gl_, glUniform3f(su.right, right.x, right.y, right.z));
  VESK_GL(gl_, glUniform3f(su.up, up.x, up.y, up.z));
  VESK_GL(gl_, glUniform2f(su.tanHalf, tanY * cam.aspect, tanY));
  VESK_GL(gl_, glUniform3f(su.zenith, kZenith.r, kZenith.g, kZenith.b));
  VESK_GL(gl_, glUniform3f(su.horizon, kHorizon.r, kHorizon.g, kHorizon.b));
  VESK_GL(gl_, glUniform3f(su.below, kBelow.r, kBelow.g, kBelow.b));
  VESK_GL(gl_, glBindVertexArray(emptyVao_));
  // The vertex shader builds corners (-1,-1), (3,-1) and (-1,3) from gl_VertexID, one triangle
  // covering the screen. A core profile still needs a vertex array bound, hence the empty one.
  VESK_GL(gl_, glDrawArrays(GL_TRIANGLES, 0, 3));

  // The see-through meshes over all of that, farthest first: blended, tested against the
  // opaque depth but writing none, so one never hides another behind it. Neighbours in the
  // sorted list that share a mesh go in one call.
  if (!view.transparent.empty()) {
    VESK_GL(gl_, glUseProgram(programs.mesh));
    VESK_GL(gl_, glEnable(GL_BLEND));
    // Colour blends by source alpha, while the target's own alpha is kept.
    VESK_GL(gl_, glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE));
    // Only neighbours are merged, to keep the far-to-near order: meshes A A B A take three draws.
    // A's instance buffer is refilled for its second run, which is fine since GL carries out the
    // earlier draw with the earlier data.
    for (size_t i = 0; i < view.transparent.size();) {
      size_t end = i + 1;
      while (end < view.transparent.size() && view.transparent[end].mesh == view.transparent[i].mesh) ++end;
      GpuMesh* g = meshes.Upload(view.transparent[i].mesh);
      if (g) {
        run_.clear();
        for (size_t k = i; k < end; ++k) run_.push_back(view.transparent[k].instance);
        meshes.UploadInstances(*g, run_);
        VESK_GL(gl_, glBindVertexArray(g->vao));
        VESK_GL(gl_, glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                             static_cast<GLsizei>(run_.size())));
      }
      i = end;
    }
    VESK_GL(gl_, glDisable(GL_BLEND));
  }
  // glClear obeys the depth mask, so leaving it off would stop the next frame's depth clears.
  VESK_GL(gl_, glDepthMask(GL_TRUE));

  // Meshes whose mesh asset went away leave the cache.
  meshes.EvictExpired();
  return batches;
}

}  // namespace vesk::render_detail
