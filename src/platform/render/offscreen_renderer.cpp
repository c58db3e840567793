/*
 * Keeps a hidden window and a renderer together and turns one drawn frame into a PNG file. Open
 * builds the window first, since its GL context must be current before the renderer is made.
 * SaveScreenshot then matches the surface to Screen's size, draws, reads the pixels back and
 * writes them.
 */
#include "platform/render/offscreen_renderer.h"

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/screen.h"
#include "platform/render/render_window.h"
#include "platform/render/renderer.h"

namespace vesk {

struct OffscreenRenderer::Impl {
  std::unique_ptr<RenderWindow> window;
  std::unique_ptr<Renderer> renderer;
  int width = 0, height = 0;

  ~Impl() {
    renderer.reset();  // its GL objects go while the context is still there
    window.reset();
  }
};

OffscreenRenderer::OffscreenRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OffscreenRenderer::~OffscreenRenderer() = default;

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Open(std::string& error) {
  auto d = std::make_unique<Impl>();
  WindowOptions o;
  o.offscreen = true;
  o.resizable = false;
  o.vsync = false;
  o.width = d->width = Screen::width();
  o.height = d->height = Screen::height();
  d->window = RenderWindow::Open(o, error);
  // On either failure `error` comes from the failed call, and `d` tears down whatever was already
  // made.
  if (!d->window) return nullptr;
  d->renderer = Renderer::Create(error);
  if (!d->renderer) return nullptr;
  return std::unique_ptr<OffscreenRenderer>(new OffscreenRenderer(std::move(d)));
}

void OffscreenRenderer::SetDebugView(bool on) {
  impl_->renderer->SetDebugView(on);
}

bool OffscreenRenderer::SaveScreenshot(const std::string& path, std::string& error) {
  Impl& d = *impl_;
  const int w = Screen::width(), h = Screen::height();
  // The size may have changed since the last picture, so the window follows it before drawing.
  if (w != d.width || h != d.height) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(d.window->sdlWindow()), w, h);
    d.width = w;
    d.height = h;
  }
  // Another context may have been made current on this thread since Open.
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(d.window->sdlWindow()), d.window->glContext());
  d.renderer->DrawFrame(w, h);
  std::vector<uint8_t> pixels;
  if (!d.renderer->ReadPixels(w, h, pixels)) {
    error = "cannot read the picture back from the GL driver";
    return false;
  }
  return WritePng(path, w, h, pixels, error);
}

}  // namespace vesk
