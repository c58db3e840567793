// The desktop renderer's table of OpenGL entry points, filled from the window's context.
#if !defined(__EMSCRIPTEN__)
#include <bit>
#include <cctype>
#include <string>

#include "platform/render/detail/gl.h"

namespace vesk {

#define VESK_GL_DEFINE_ENTRY_POINT(type, name) type name = nullptr;
VESK_GL_ENTRY_POINTS(VESK_GL_DEFINE_ENTRY_POINT)
#undef VESK_GL_DEFINE_ENTRY_POINT

namespace render_detail {
namespace {

// "4.5 (Core Profile) Mesa 22.3.6" or "OpenGL ES 3.2 Mesa 22.3.6" as major * 10 + minor; 0 when
// the text has no version.
int VersionOf(const char* text) {
  while (*text && !std::isdigit(static_cast<unsigned char>(*text))) ++text;
  int major = 0, minor = 0;
  while (std::isdigit(static_cast<unsigned char>(*text))) major = major * 10 + (*text++ - '0');
  if (*text++ != '.' || !std::isdigit(static_cast<unsigned char>(*text))) return 0;
  while (std::isdigit(static_cast<unsigned char>(*text))) minor = minor * 10 + (*text++ - '0');
  return major * 10 + minor;
}

}  // namespace

bool LoadGlEntryPoints(void* (*find)(const char*), int needed, std::string& error) {
  // The version first: an older driver is told by its version, not by the first function it lacks.
  glGetString = std::bit_cast<PFNGLGETSTRINGPROC>(find("glGetString"));
  if (!glGetString) {
    error = "the OpenGL driver lacks glGetString";
    return false;
  }
  const GLubyte* text = glGetString(GL_VERSION);
  const int version = text ? VersionOf(reinterpret_cast<const char*>(text)) : 0;
  if (version < needed) {
    error = (version ? "the OpenGL driver offers version " + std::to_string(version / 10) + "." +
                           std::to_string(version % 10)
                     : std::string("the OpenGL driver names no version")) +
            "; " + std::to_string(needed / 10) + "." + std::to_string(needed % 10) + " is needed";
    return false;
  }
#define VESK_GL_LOAD_ENTRY_POINT(type, name)  \
  name = std::bit_cast<type>(find(#name));    \
  if (!name) {                                \
    error = "the OpenGL driver lacks " #name; \
    return false;                             \
  }
  VESK_GL_ENTRY_POINTS(VESK_GL_LOAD_ENTRY_POINT)
#undef VESK_GL_LOAD_ENTRY_POINT
  return true;
}

}  // namespace render_detail
}  // namespace vesk
#endif  // !__EMSCRIPTEN__
