// The renderer as a player sees it: pictures drawn off screen and their pixels.
#include <stb_image_write.h>

#include <filesystem>

#include "platform/render/detail/mat4.h"
#include "platform/render/render_fixture.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace vesk::test {
namespace {

class RendererTest : public RenderFixture {};

// Two cameras face each other across a red box placed left of the origin through a turned,
// offset parent; the one of higher depth is the view. Seen from behind (the second camera) the
// box is on the right: a mirrored view, a local-for-world position or the wrong camera all show.
TEST_F(RendererTest, DrawsFromTheDeepestCameraWithWorldPoses) {
  MakeCamera("Front", Vector3(0, 1, -6), Quaternion::identity(), 0);
  GameObject* back = MakeCamera("Back", Vector3(0, 1, 6), Quaternion::Euler(0, 180, 0), 1);
  MakeShape("Ground", "plane", Vector3(0, 0, 0), Vector3(4, 1, 4), Color(0.2f, 0.6f, 0.2f));
  GameObject* holder = scene().CreateGameObject("Holder");
  holder->transform()->SetPosition(Vector3(-4, 0, 0));
  holder->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // Local +z of the holder is world +x: the box lands at (-2, 1, 0).
  MakeShape("Box", "box", Vector3(0, 1, 2), Vector3(1, 1, 1), Color(0.9f, 0.1f, 0.1f), holder->transform());

  Draw();
  auto red = [](Pixel p) { return p.Reddish(); };
  EXPECT_GT(Count(kW / 2, 0, kW, kH, red), 100) << "box on the right, seen from behind";
  EXPECT_EQ(Count(0, 0, kW / 2 - 10, kH, red), 0);
  EXPECT_TRUE(At(kW / 2, 2).Sky()) << "sky at the top";
  Pixel ground = At(5, kH - 5);
  EXPECT_GT(ground.g, ground.r + 30) << "ground at the bottom";

  back->GetComponent<Camera>()->SetEnabled(false);
  Draw();
  EXPECT_GT(Count(0, 0, kW / 2, kH, red), 100) << "box on the left from the front camera";
  EXPECT_EQ(Count(kW / 2 + 10, 0, kW, kH, red), 0);
}

// The sun's shadow: a box over the ground darkens the ground beneath it, not beside it.
TEST_F(RendererTest, DirectionalLightCastsAShadow) {
  MakeCamera("Eye", Vector3(0, 6, -6), Quaternion::Euler(45, 0, 0), 0);
  GameObject* sun = scene().CreateGameObject("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // straight down
  sun->AddComponent<Light>();
  MakeShape("Ground", "plane", Vector3::zero, Vector3(2, 1, 2), Color(0.5f, 0.5f, 0.5f));
  MakeShape("Roof", "box", Vector3(-2, 2, 0), Vector3(2, 0.2f, 2), Color(0.5f, 0.5f, 0.5f));
  Draw();
  // World (-2, 0, -0.5) lies under the roof (seen past its near edge); (2, 0, -0.5) is open ground.
  using render_detail::Mat4;
  Mat4 vp = Mat4::Perspective(60, static_cast<float>(kW) / kH, 0.3f, 1000) *
            Mat4::View(Vector3(0, 6, -6), Quaternion::Euler(45, 0, 0));
  auto screen = [&](Vector3 w) {
    Vector3 n = vp.MultiplyPoint(w);
    return std::pair<int, int>(static_cast<int>((n.x * 0.5f + 0.5f) * kW),
                               static_cast<int>((0.5f - n.y * 0.5f) * kH));
  };
  auto [sx, sy] = screen(Vector3(-2, 0, -0.5f));
  auto [ox, oy] = screen(Vector3(2, 0, -0.5f));
  Pixel shaded = At(sx, sy), open = At(ox, oy);
  EXPECT_LT(shaded.r + 40, open.r) << "shadowed " << shaded.r << " vs lit " << open.r;
}

// The UI on top of the scene: a label's glyphs, a horizontally filled bar, a radial fill
// from the top running clockwise (the top-right quarter), and a tinted sprite's texels.
TEST_F(RendererTest, UiDrawsTextFillsAndTintedSprites) {
  MakeCamera("Eye", Vector3(0, 1, -6), Quaternion::identity(), 0);
  auto* label =
      MakeRect("Label", nullptr, {0, 1}, {0, 1}, {10, -10}, {200, 40}, {0, 1})->AddComponent<Text>();
  label->text = "Vesk 42";
  label->fontSize = 28;
  label->color = Color::white;

  Image* bar = MakeImage("Bar", Vector2(10, 10), Vector2(100, 20));
  bar->color = Color(0, 0, 1);
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.5f;

  Image* dial = MakeImage("Dial", Vector2(200, 20), Vector2(60, 60));
  dial->color = Color(0, 0, 1);
  dial->type = ImageType::Filled;
  dial->fillMethod = FillMethod::Radial360;
  dial->fillOrigin = 2;  // top
  dial->fillClockwise = true;
  dial->fillAmount = 0.25f;

  // A 2×1 sprite, white then black, tinted red.
  auto png = std::filesystem::temp_directory_path() / ("vesk-sprite-" + std::to_string(::getpid()) + ".png");
  const uint8_t texels[8] = {255, 255, 255, 255, 0, 0, 0, 255};
  ASSERT_TRUE(stbi_write_png(png.c_str(), 2, 1, 4, texels, 8));
  std::string error;
  Image* tinted = MakeImage("Tinted", Vector2(130, 100), Vector2(40, 20));
  tinted->sprite = Sprite::Load(png.string(), error);
  std::filesystem::remove(png);
  ASSERT_TRUE(tinted->sprite) << error;
  tinted->color = Color(1, 0, 0);

  world.Tick(1.0f / 60.0f);
  Draw();
  auto white = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  int glyphs = Count(10, 10, 210, 50, white);
  EXPECT_GT(glyphs, 80) << "the label's letters";
  EXPECT_LT(glyphs, 200 * 40 / 2) << "letters, not a filled box";

  auto blue = [](Pixel p) { return p.Bluish(); };
  // Bar: screen y 10..30 from the bottom is rows kH-30..kH-10.
  EXPECT_EQ(Count(12, kH - 28, 58, kH - 12, blue), 46 * 16) << "the filled half";
  EXPECT_EQ(Count(62, kH - 28, 108, kH - 12, blue), 0) << "the empty half";

  // Dial: x 200..260, y 20..80 from the bottom; centre (230, 50) → row kH-50.
  const int cy = kH - 50;
  EXPECT_GT(Count(233, cy - 27, 257, cy - 3, blue), 24 * 24 - 30) << "top-right quarter";
  EXPECT_EQ(Count(203, cy - 27, 227, cy - 3, blue), 0) << "top-left quarter";
  EXPECT_EQ(Count(233, cy + 3, 257, cy + 27, blue), 0) << "bottom-right quarter";

  // Sprite: x 130..170 from the left, y 100..120 from the bottom.
  Pixel left = At(135, kH - 110), right = At(165, kH - 110);
  EXPECT_TRUE(left.Reddish()) << left.r << "," << left.g << "," << left.b;
  EXPECT_LT(right.r, 40) << "black texel stays black under the tint";
}

// Pre-shaped Farsi (Arabic presentation forms in visual order) draws glyphs, not boxes
// of missing characters: DejaVu Sans has them.
TEST_F(RendererTest, PreShapedFarsiDrawsAsStored) {
  MakeCamera("Eye", Vector3(0, 1, -6), Quaternion::identity(), 0);
  auto* label =
      MakeRect("Label", nullptr, {0, 1}, {0, 1}, {10, -10}, {300, 60}, {0, 1})->AddComponent<Text>();
  label->fontSize = 32;
  label->color = Color::white;
  auto white = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  label->text = "\xEF\xBB\xA3\xEF\xBA\xAE\xEF\xBB\xA0";  // ﻣﺮﻠ, presentation forms
  world.Tick(1.0f / 60.0f);
  Draw();
  int farsi = Count(10, 10, 310, 70, white);
  EXPECT_GT(farsi, 60);
  std::vector<uint8_t> first = pixels_;
  // Stored order is drawn order: the reversed string is a different picture.
  label->text = "\xEF\xBB\xA0\xEF\xBA\xAE\xEF\xBB\xA3";
  world.Tick(1.0f / 60.0f);
  Draw();
  EXPECT_NE(first, pixels_);
}

// A game resolution other than the window's is drawn at that size and scaled to the window.
TEST_F(RendererTest, GameResolutionScalesToTheWindow) {
  MakeCamera("Eye", Vector3(0, 1, -6), Quaternion::identity(), 0);
  Image* block = MakeImage("Block", Vector2(0, 0), Vector2(80, 45));
  block->color = Color(1, 0, 0);
  Screen::SetResolution(kW / 2, kH / 2);  // the block covers the lower-left quarter of the game's screen
  world.Tick(1.0f / 60.0f);
  Draw();
  auto red = [](Pixel p) { return p.Reddish(); };
  EXPECT_GT(Count(0, kH / 2, kW / 2, kH, red), (kW / 2) * (kH / 2) * 9 / 10);
  EXPECT_EQ(Count(kW / 2 + 4, 0, kW, kH, red), 0);
}

// A frame batches by mesh: many boxes sharing a mesh (as a scene's "primitives/box" does) cost
// one draw per pass, so GL calls stay few.
TEST_F(RendererTest, BatchesByMesh) {
  MakeCamera("Eye", Vector3(0, 10, -30), Quaternion::Euler(20, 0, 0), 0);
  auto box = Mesh::Primitive("box");
  for (int i = 0; i < 300; ++i)
    MakeShape("Box" + std::to_string(i), "box",
              Vector3(static_cast<float>(i % 20) * 2 - 20, 0.5f, static_cast<float>(i / 20) * 2),
              Vector3::one, Color(0.5f, 0.5f, 0.5f))
        ->GetComponent<MeshFilter>()
        ->sharedMesh = box;
  Draw();
  EXPECT_EQ(renderer_->stats().meshesDrawn, 300);
  EXPECT_EQ(renderer_->stats().meshBatches, 1);
  EXPECT_LT(renderer_->stats().glCalls, 120);
}

// Every GL call of a frame counts, uploads included: the frame that first draws a mesh costs
// more calls than the same frame again, and a steady frame costs the same each time.
TEST_F(RendererTest, CountsUploadsAmongTheFramesCalls) {
  MakeCamera("Eye", Vector3(0, 2, -8), Quaternion::identity(), 0);
  auto mesh = std::make_shared<Mesh>(*Mesh::Primitive("box"));
  MakeShape("Fresh", "box", Vector3::zero, Vector3::one, Color(0.9f, 0.1f, 0.1f))
      ->GetComponent<MeshFilter>()
      ->sharedMesh = mesh;
  Draw();
  const int first = renderer_->stats().glCalls;
  Draw();
  const int steady = renderer_->stats().glCalls;
  Draw();
  EXPECT_GT(first, steady + 10) << "the upload's buffers and vertex layout";
  EXPECT_EQ(renderer_->stats().glCalls, steady);
}

}  // namespace
}  // namespace vesk::test
