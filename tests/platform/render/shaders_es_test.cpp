// The renderer's shaders are also OpenGL ES 3.0 shaders: with the ES first lines they compile
// and link in an ES 3.0 context (Mesa's, through EGL), so a phone build is a port.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/render/detail/gl.h"
#include "platform/render/detail/shaders.h"

namespace vesk::render_detail {
namespace {

bool CompileAndLink(const char* vs, const char* fs) {
  auto compile = [](GLenum kind, const char* body) {
    GLuint s = glCreateShader(kind);
    const char* parts[2] = {kEsHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      std::fprintf(stderr, "ES shader does not compile: %s\n", log);
      return 0u;
    }
    return s;
  };
  GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) return false;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) std::fprintf(stderr, "ES shaders do not link\n");
  return ok != 0;
}

// In a child process: an ES context must not share the process with the desktop GL tests.
[[noreturn]] void CompileAllAsEs() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::exit(2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* w = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w || !SDL_GL_CreateContext(w)) {
    std::fprintf(stderr, "no ES 3.0 context: %s\n", SDL_GetError());
    std::exit(3);
  }
  std::string error;
  if (!LoadGlEntryPoints(SDL_GL_GetProcAddress, 30, error) ||
      std::strncmp(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "OpenGL ES", 9) != 0) {
    std::fprintf(stderr, "no ES 3.0 context: %s\n", error.c_str());
    std::exit(3);
  }
  bool ok = CompileAndLink(kMeshVertex, kMeshFragment) && CompileAndLink(kShadowVertex, kShadowFragment) &&
            CompileAndLink(kSkyVertex, kSkyFragment) && CompileAndLink(kUiVertex, kUiFragment);
  std::exit(ok ? 0 : 1);
}

TEST(RendererShaders, CompileAsOpenGlEs30) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CompileAllAsEs(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vesk::render_detail
