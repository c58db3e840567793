/*
 * Compiles shader sources, links them into the renderer's programs and stores the locations of
 * their uniforms. Build stops at the first failure with the driver's log in `error`; programs
 * linked before it keep their handles until Release, which the destructor also calls. A zero
 * handle means there is no program. Call Release before building again, because Build overwrites
 * the handles.
 */
#include "platform/render/detail/gl_programs.h"

#include "platform/render/detail/shaders.h"

namespace vesk::render_detail {

GLuint GlPrograms::Compile(GLenum kind, const char* body, std::string& error) {
  GLuint s = VESK_GL(gl, glCreateShader(kind));
#if defined(__EMSCRIPTEN__)
  const char* parts[2] = {kEsHeader, body};
#else
  const char* parts[2] = {kDesktopHeader, body};
#endif
  // GL joins the two strings in order, so one shader body serves both platforms behind its own
  // header.
  VESK_GL(gl, glShaderSource(s, 2, parts, nullptr));
  VESK_GL(gl, glCompileShader(s));
  GLint ok = 0;
  VESK_GL(gl, glGetShaderiv(s, GL_COMPILE_STATUS, &ok));
  if (!ok) {
    char log[1024] = {};
    VESK_GL(gl, glGetShaderInfoLog(s, sizeof log, nullptr, log));
    error = std::string("shader does not compile: ") + log;
    VESK_GL(gl, glDeleteShader(s));
    return 0;
  }
  return s;
}

GLuint GlPrograms::Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    VESK_GL(gl, glDeleteShader(v));
    return 0;
  }
  GLuint p = VESK_GL(gl, glCreateProgram());
  VESK_GL(gl, glAttachShader(p, v));
  VESK_GL(gl, glAttachShader(p, f));
  VESK_GL(gl, glLinkProgram(p));
  // Deleting an attached shader only marks it: it lives until the program goes, so from here on
  // the program handle is the only one to release.
  VESK_GL(gl, glDeleteShader(v));
  VESK_GL(gl, glDeleteShader(f));
  GLint ok = 0;
  VESK_GL(gl, glGetProgramiv(p, GL_LINK_STATUS, &ok));
  if (!ok) {
    char log[1024] = {};
    VESK_GL(gl, glGetProgramInfoLog(p, sizeof log, nullptr, log));
    error = std::string("shaders do not link: ") + log;
    VESK_GL(gl, glDeleteProgram(p));
    return 0;
  }
  return p;
}

bool GlPrograms::Build(std::string& error) {
  if (!(mesh = Link(kMeshVertex, kMeshFragment, error))) return false;
  if (!(shadow = Link(kShadowVertex, kShadowFragment, error))) return false;
  if (!(sky = Link(kSkyVertex, kSkyFragment, error))) return false;
  if (!(ui = Link(kUiVertex, kUiFragment, error))) return false;
  if (!(lines = Link(kLineVertex, kLineFragment, error))) return false;
  auto at = [&](GLuint p, const char* name) { return VESK_GL(gl, glGetUniformLocation(p, name)); };
  // The values fill MeshUniforms by position, so their order must match its fields. A name the
  // linker dropped gives -1, which the glUniform calls ignore.
  meshU = {at(mesh, "uViewProj"),   at(mesh, "uShadowFromWorld"), at(mesh, "uToLight"),
           at(mesh, "uLightColor"), at(mesh, "uAmbient"),         at(mesh, "uEye"),
           at(mesh, "uHaze"),       at(mesh, "uHazeScale"),       at(mesh, "uShadowMap")};
  shadowLightViewProj = at(shadow, "uLightViewProj");
  skyU = {at(sky, "uForward"), at(sky, "uRight"),   at(sky, "uUp"),   at(sky, "uTanHalf"),
          at(sky, "uZenith"),  at(sky, "uHorizon"), at(sky, "uBelow")};
  uiScreen = at(ui, "uScreen");
  uiTexture = at(ui, "uTexture");
  linesViewProj = at(lines, "uViewProj");
  return true;
}

void GlPrograms::Release() {
  for (GLuint* p : {&mesh, &shadow, &sky, &ui, &lines}) {
    // Zeroing the handle below makes a second Release, such as the destructor's, do nothing.
    if (*p) VESK_GL(gl, glDeleteProgram(*p));
    *p = 0;
  }
}

}  // namespace vesk::render_detail
