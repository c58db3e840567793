// Each shipped scene as a player first sees it, drawn headless through the window's renderer:
// its ground lies below the horizon where its colliders are (not the sky's grey underside), and
// its HUD is on screen.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rgb {
  float r, g, b;
};

struct SceneShot {
  const char* scene;
  /// The colours the scene paints its ground with (grass, a road, a pad).
  std::vector<Rgb> ground;
  /// Seconds to play before the picture: past the loading screen.
  double seconds;
};

class ScenePictures : public ::testing::TestWithParam<SceneShot> {
 protected:
  void SetUp() override {
    tmp_ = fs::temp_directory_path() /
           ("vesk-pictures-" + std::to_string(::getpid()) + "-" + std::string(GetParam().scene));
    fs::remove_all(tmp_);
    fs::create_directories(tmp_);
  }
  void TearDown() override { fs::remove_all(tmp_); }
  fs::path tmp_;
};

// The sky's underside: what the renderer paints below the horizon where nothing is drawn, a
// blend from the horizon's colour down to this grey.
constexpr Rgb kSkyHorizon{0.74f, 0.83f, 0.92f}, kSkyBelow{0.42f, 0.44f, 0.46f};

bool IsSkyBelow(const float c[3]) {
  for (float t = 0; t <= 1.0f; t += 0.05f) {
    const float s[3] = {kSkyBelow.r + (kSkyHorizon.r - kSkyBelow.r) * t,
                        kSkyBelow.g + (kSkyHorizon.g - kSkyBelow.g) * t,
                        kSkyBelow.b + (kSkyHorizon.b - kSkyBelow.b) * t};
    if (std::abs(c[0] - s[0]) < 0.03f && std::abs(c[1] - s[1]) < 0.03f && std::abs(c[2] - s[2]) < 0.03f)
      return true;
  }
  return false;
}

// A pixel of the ground's paint under the sun and the ambient light: the paint scaled by one
// factor on all three channels, between the shade and the full sun, and not the sky's underside.
bool IsLitGround(const uint8_t* px, Rgb paint) {
  const float c[3] = {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
  if (IsSkyBelow(c)) return false;
  const float p[3] = {paint.r, paint.g, paint.b};
  const float k = (c[0] + c[1] + c[2]) / (p[0] + p[1] + p[2]);
  if (k < 0.3f || k > 1.35f) return false;
  for (int i = 0; i < 3; ++i)
    if (std::abs(c[i] - p[i] * k) > 0.06f) return false;
  return true;
}

TEST_P(ScenePictures, TheGroundIsBelowTheHorizonAndTheHudIsOnScreen) {
  const SceneShot& s = GetParam();
  const fs::path prefs = tmp_ / "prefs.json", shot = tmp_ / "shot.png";
  std::ofstream(prefs) << "{\"SLanguage\": 1, \"Lang\": 1}";
  const std::string cmd = "cd '" + std::string(VESK_SOURCE_DIR) + "' && '" + std::string(VESK_EXE) +
                          "' run " + s.scene + " --seconds " + std::to_string(s.seconds) + " --screenshot '" +
                          shot.string() + "' --prefs '" + prefs.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4]; };

  // The ground: the strip between the horizon and the bottom, left and right of the character
  // and of the corner controls, is mostly the ground's paint.
  int ground = 0, samples = 0;
  for (int y = 480; y < 680; y += 4)
    for (int x = 100; x < 1180; x += 4) {
      if (x > 560 && x < 720) continue;  // the character
      ++samples;
      bool any = false;
      for (const Rgb& paint : s.ground) any = any || IsLitGround(at(x, y), paint);
      ground += any;
    }
  EXPECT_GT(ground, samples / 3) << s.scene << ": " << ground << " of " << samples
                                 << " pixels below the horizon are ground";
  // The HUD: the health bar's red across the top left.
  int red = 0;
  for (int x = 40; x < 320; x += 4) {
    const uint8_t* p = at(x, 42);
    red += p[0] > 170 && p[1] < 90 && p[2] < 90;
  }
  EXPECT_GT(red, 60) << s.scene << ": the health bar is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    ShippedScenes, ScenePictures,
    ::testing::Values(SceneShot{"Playground", {{0.32f, 0.55f, 0.3f}, {0.55f, 0.55f, 0.57f}}, 1.0},
                      SceneShot{"Hub", {{0.6f, 0.54f, 0.44f}}, 2.0},
                      SceneShot{"Roads", {{0.32f, 0.55f, 0.3f}, {0.25f, 0.25f, 0.27f}}, 1.0},
                      SceneShot{"Airfield", {{0.35f, 0.5f, 0.3f}, {0.3f, 0.3f, 0.32f}}, 1.0},
                      SceneShot{"Garage", {{0.22f, 0.22f, 0.24f}}, 1.0}),
    [](const ::testing::TestParamInfo<SceneShot>& p) { return std::string(p.param.scene); });

}  // namespace
