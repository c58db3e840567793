#pragma once
// Pictures of a world without a window: a hidden surface of SDL's offscreen
// driver (GL through EGL, no display) and the window's own renderer, so a
// headless run's screenshot shows exactly what a player would see.
#include <memory>
#include <string>

namespace vesk {

class OffscreenRenderer {
 public:
  /// Makes the surface and the renderer; null with `error` when no GL context can be had.
  static std::unique_ptr<OffscreenRenderer> Open(std::string& error);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  /// Draws the current world at Screen's size and writes it as PNG; false with `error`.
  bool SaveScreenshot(const std::string& path, std::string& error);
  /// Draws the debug view's markers over the picture.
  void SetDebugView(bool on);

 private:
  struct Impl;
  explicit OffscreenRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesk
