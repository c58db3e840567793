#pragma once
// Draws a world in the current OpenGL context: the scene from its active
// camera (meshes with their colours, one directional light plus ambient, a
// sky gradient, one shadow map), then the UI draw list on top (sprites,
// filled images, tints, text). Each frame first becomes a FrameView (plain
// data), which the scene and UI passes turn into GL calls; the GL programs,
// the mesh cache and the texture cache live in detail/. GL types stay inside
// the module; the shaders are those OpenGL ES 3.0 accepts too, only the
// #version line differs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

class World;
class Camera;
class Sprite;
struct FrameView;

/// Counts of the last frame drawn.
struct RenderStats {
  int meshesDrawn = 0;
  int meshBatches = 0;
  int uiItems = 0;
  /// GL calls the frame issued (state, uploads, draws and releases).
  int glCalls = 0;
};

class Renderer {
 public:
  /// Builds the shaders and buffers in the current GL context; null with `error` when the driver
  /// refuses them.
  static std::unique_ptr<Renderer> Create(std::string& error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws the current world into the bound framebuffer of `width`×`height` pixels. When the
  /// game renders at another resolution (Screen's size differs), it draws at that size off
  /// screen and scales the picture to the window.
  void DrawFrame(int width, int height);
  /// Reads back the last frame drawn (RGBA, top row first).
  bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;

  /// The camera the scene is seen from: of the active cameras, the one with the highest depth
  /// (the later one of equal depth), as cameras drawn in depth order leave the last one on top.
  static Camera* ActiveCamera();

  const RenderStats& stats() const { return stats_; }
  /// What the last frame drew, as data.
  const FrameView& frameView() const;

  /// The debug view (hand targets, muzzles, colliders, probes, wheel rays over the picture).
  void SetDebugView(bool on) { debugView_ = on; }
  bool debugView() const { return debugView_; }

  /// Lets go of the texture made from `sprite`, whose picture changed (its file was saved while
  /// the game runs) or which is about to go: the next frame that draws it uploads it again.
  void ReleaseSpriteTexture(const Sprite* sprite);

  /// Folder of the font used for UI text (DejaVu Sans from the system by default).
  static void SetFontPath(std::string path);

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  bool debugView_ = false;
  RenderStats stats_;
};

/// Writes RGBA pixels (top row first) as a PNG file; false with `error` naming the file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace vesk
