#pragma once
// The renderer's shader programs (lit meshes, shadow depth, sky, UI, debug lines) with the places of
// their uniforms, built together and released together.
#include "platform/render/detail/gl.h"

#include <string>

#include "platform/render/detail/gl_calls.h"

namespace vesk::render_detail {

struct GlPrograms {
  GLuint mesh = 0, shadow = 0, sky = 0, ui = 0, lines = 0;
  struct MeshUniforms {
    GLint viewProj, shadowFromWorld, toLight, lightColor, ambient, eye, haze, hazeScale, shadowMap;
  } meshU{};
  GLint shadowLightViewProj = -1;
  struct SkyUniforms {
    GLint forward, right, up, tanHalf, zenith, horizon, below;
  } skyU{};
  GLint uiScreen = -1, uiTexture = -1;
  GLint linesViewProj = -1;

  explicit GlPrograms(GlCalls& calls) : gl(calls) {}
  ~GlPrograms() { Release(); }
  GlPrograms(const GlPrograms&) = delete;
  GlPrograms& operator=(const GlPrograms&) = delete;

  /// Compiles and links the four programs; false with `error` giving the driver's log.
  bool Build(std::string& error);
  void Release();

 private:
  GLuint Compile(GLenum kind, const char* body, std::string& error);
  GLuint Link(const char* vs, const char* fs, std::string& error);
  GlCalls& gl;
};

}  // namespace vesk::render_detail
