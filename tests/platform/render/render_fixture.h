/*
 * Tests place cameras and primitive meshes in the scene, call Draw to render one frame and copy it
 * into pixels_, then judge colours through At and Count. The window and renderer are static and
 * made once per suite, so its tests share them while each builds its own objects. Draw has to run
 * before At or Count, which read whatever the last read-back left in pixels_.
 */
#pragma once
// A small world drawn through the real renderer into an off-screen GL
// surface (SDL's offscreen driver, no display), and its pixels read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/renderer.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/render/render_window.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_fixture.h"

namespace vesk::test {

struct Pixel {
  int r, g, b;
  bool Reddish() const { return r > 150 && g < 90 && b < 90; }
  bool Bluish() const { return b > 150 && r < 90 && g < 120; }
  // White fails, as blue must lead red by more than 20; a pure blue passes here and in Bluish.
  bool Sky() const { return b > r + 20 && b > 150; }
};

class RenderFixture : public UIFixture {
 protected:
  static constexpr int kW = 320, kH = 180;

  static void SetUpTestSuite() {
    WindowOptions o;
    o.offscreen = true;
    o.width = kW;
    o.height = kH;
    o.vsync = false;
    std::string error;
    window_ = RenderWindow::Open(o, error).release();
    // Without a window no renderer is made, and the window's error is kept for SetUp to print.
    if (window_) renderer_ = Renderer::Create(error).release();
    openError_ = error;
  }
  static void TearDownTestSuite() {
    // The renderer goes first, while the window it was created after still exists.
    delete renderer_;
    delete window_;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(renderer_, nullptr) << openError_;
    Screen::SetResolution(kW, kH);
  }
  void TearDown() override { Screen::SetResolution(1280, 720); }

  GameObject* MakeCamera(const std::string& name, Vector3 pos, Quaternion rot, float depth) {
    GameObject* go = scene().CreateGameObject(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetRotation(rot);
    go->AddComponent<Camera>()->depth = depth;
    return go;
  }
  GameObject* MakeShape(const std::string& name, const char* primitive, Vector3 localPos, Vector3 scale,
                        Color c, Transform* parent = nullptr) {
    GameObject* go = scene().CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(localPos);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(primitive);
    go->AddComponent<MeshRenderer>()->color = c;
    return go;
  }

  /// Draws the world and reads it back; rows top first.
  void Draw() {
    renderer_->DrawFrame(kW, kH);
    ASSERT_TRUE(renderer_->ReadPixels(kW, kH, pixels_));
  }
  Pixel At(int x, int yFromTop) const {
    // Four bytes a pixel, alpha skipped: At(5, 2) starts at byte (2 * 320 + 5) * 4 = 2580.
    size_t i = (static_cast<size_t>(yFromTop) * kW + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  /// Pixels in a box (screen coordinates from the top-left) that pass `test`.
  template <class Test>
  int Count(int x0, int y0, int x1, int y1, Test test) const {
    // The right and bottom bounds are exclusive, so x from 12 to 58 covers 46 columns.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
    return n;
  }

  static inline RenderWindow* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  static inline std::string openError_;
  std::vector<uint8_t> pixels_;
};

}  // namespace vesk::test
