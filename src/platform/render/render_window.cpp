#include "platform/render/render_window.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

#include "platform/render/detail/gl.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace vesk {
namespace {
#if defined(__SANITIZE_ADDRESS__)
// Mesa's drivers (and the LLVM they carry) keep allocations until the process ends and are
// unloaded before LeakSanitizer looks; their leaks then show with no library name and no
// suppression can name them. Sanitizer builds keep the loaded drivers loaded, so the
// suppressions file (tools/lsan-mesa.supp) matches them by library.
void KeepGlDriversLoaded() {
  // Walks the libraries loaded right now, so it has to run once the context has brought the driver
  // in. RTLD_NOLOAD loads nothing new; with RTLD_NODELETE it only marks a library already present
  // as never to be unloaded.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libLLVM") ||
                     std::strstr(name, "libgallium") || std::strstr(name, "_mesa")))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero continues the walk; any other value would end it at this library.
        return 0;
      },
      nullptr);
}
#else
void KeepGlDriversLoaded() {}
#endif
}  // namespace

struct RenderWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool vsync = false;
  bool videoStarted = false;

  // Undoes Open backwards: the context before its window, and both before the video subsystem. SDL
  // counts subsystem starts, so the quit is made only when this window's own start succeeded.
  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

RenderWindow::RenderWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RenderWindow::~RenderWindow() = default;

std::unique_ptr<RenderWindow> RenderWindow::Open(const WindowOptions& o, std::string& error) {
  auto impl = std::make_unique<Impl>();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (o.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // The window is the only thing that may stop the screen saver.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    if (o.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return nullptr;
  }
  impl->videoStarted = true;
  if (o.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL falls back to its offscreen or dummy driver when no display answers; a player asking
  // for a window would see nothing, so that is an error unless asked for by name.
  if (!o.offscreen && (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    error = "cannot open a window: no display (DISPLAY unset or unreachable; SDL picked its \"" + driver +
            "\" driver)";
    return nullptr;
  }
#if defined(__EMSCRIPTEN__)
  // The browser's WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (o.offscreen) flags |= SDL_WINDOW_HIDDEN;
  impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  KeepGlDriversLoaded();
#if !defined(__EMSCRIPTEN__)
  if (!render_detail::LoadGlEntryPoints(SDL_GL_GetProcAddress, 33, error)) return nullptr;
#endif
  impl->vsync = o.vsync && !o.offscreen && SDL_GL_SetSwapInterval(1) == 0;
  if (!impl->vsync) SDL_GL_SetSwapInterval(0);
  return std::unique_ptr<RenderWindow>(new RenderWindow(std::move(impl)));
}

void* RenderWindow::sdlWindow() const {
  return impl_->window;
}
void* RenderWindow::glContext() const {
  return impl_->context;
}
int RenderWindow::width() const {
  int w = 0, h = 0;
  // Pixels, not window units: with high DPI allowed, a 1280×720 window on a display scaled by two
  // can have a 2560×1440 drawable.
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}
int RenderWindow::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}
bool RenderWindow::vsync() const {
  return impl_->vsync;
}
int RenderWindow::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(impl_->window);
  // SDL reports a rate of 0 when the display does not state one, so that case takes the fallback
  // as well as a failed query.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}
std::string RenderWindow::driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}
std::string RenderWindow::glRenderer() const {
  const GLubyte* name = glGetString(GL_RENDERER);
  // glGetString returns null on an error, such as no current context, and a std::string cannot be
  // built from null.
  return name ? reinterpret_cast<const char*>(name) : "";
}
void RenderWindow::Swap() {
  SDL_GL_SwapWindow(impl_->window);
}
void RenderWindow::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(impl_->window, title.c_str());
}

}  // namespace vesk
