#pragma once
// The game's window and its OpenGL 3.3 core context (SDL2 underneath; no SDL
// or GL type is visible here). Off screen it is a hidden surface of SDL's
// offscreen driver (GL through EGL, no display needed): headless pictures go
// through the same renderer as the window's.
#include <memory>
#include <string>

namespace vesk {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  /// Wait for the display's refresh when swapping (where the driver can).
  bool vsync = true;
  /// No window on a display: SDL's offscreen driver (screenshots of headless runs).
  bool offscreen = false;
  std::string title = "Vesk";
};

class RenderWindow {
 public:
  /// Opens the window and makes its GL context current; null with `error` saying why (no
  /// display, no GL 3.3).
  static std::unique_ptr<RenderWindow> Open(const WindowOptions& options, std::string& error);
  ~RenderWindow();
  RenderWindow(const RenderWindow&) = delete;
  RenderWindow& operator=(const RenderWindow&) = delete;

  /// The SDL_Window*, for the front end's event handling.
  void* sdlWindow() const;
  /// The SDL_GLContext.
  void* glContext() const;
  /// Drawable size in pixels.
  int width() const;
  int height() const;
  /// Whether swaps wait for the display (false: the caller paces frames itself).
  bool vsync() const;
  /// Refresh rate of the display the window is on, Hz (60 when unknown).
  int refreshRate() const;
  /// The SDL video driver in use ("x11", "offscreen", ...).
  std::string driver() const;
  /// The GL renderer's name as the driver gives it ("llvmpipe (LLVM 15.0.6, 256 bits)", ...).
  std::string glRenderer() const;
  /// Shows the frame drawn.
  void Swap();
  void SetTitle(const std::string& title);

 private:
  struct Impl;
  explicit RenderWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk
