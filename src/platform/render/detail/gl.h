#pragma once
// The OpenGL entry points the renderer draws with: libepoxy's loader on the desktop (OpenGL 3.3
// core), the browser's OpenGL ES 3.0 headers in the web build (WebGL 2).
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
