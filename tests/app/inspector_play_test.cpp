// The inspector in a play session, as an author meets it: F3 opens the overlay, a click on an object
// in the view picks it, and the panel at the right shows the scene's tree and the picked object's
// fields. Checked on the session's last picture (SDL's offscreen driver).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/play_session.h"
#include "platform/core/screen.h"
#include "support/sdl_events.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  static Picture Load(const fs::path& p) {
    Picture pic;
    int n = 0;
    if (unsigned char* d = stbi_load(p.c_str(), &pic.w, &pic.h, &n, 3)) {
      pic.rgb.assign(d, d + static_cast<size_t>(pic.w) * static_cast<size_t>(pic.h) * 3);
      stbi_image_free(d);
    }
    return pic;
  }
  // Pixels of the box [x0, x1) × [y0, y1) (from the top left) that pass `test`.
  template <class F>
  int Count(int x0, int y0, int x1, int y1, F test) const {
    int n = 0;
    for (int y = y0; y < y1 && y < h; ++y)
      for (int x = x0; x < x1 && x < w; ++x) {
        const unsigned char* p =
            &rgb[3 * (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x))];
        n += test(p[0], p[1], p[2]);
      }
    return n;
  }
};

// The panel's headings: the picked object's name, in amber.
bool Amber(int r, int g, int b) {
  return r > 200 && g > 160 && g < 220 && b > 70 && b < 150;
}
// The red wall the camera looks at.
bool Wall(int r, int g, int b) {
  return r > 120 && g < 80 && b < 80;
}

class InspectorInPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    savedDriver_ = d ? d : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  void TearDown() override {
    if (savedDriver_.empty())
      unsetenv("SDL_VIDEODRIVER");
    else
      setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
    vesk::Screen::SetResolution(1280, 720);
  }
  static void Click(int x, int y, bool down) { vesk::test::PushClick(x, y, down); }
  static void Key(SDL_Scancode code, bool down) { vesk::test::PushKey(code, down); }
  // Plays the wall scene for 20 frames, with F3 pressed at frame 2 and (clickX, clickY) (when not
  // negative) clicked at frame 6; its last picture, `name`.png.
  Picture Play(const std::string& name, int clickX, int clickY, bool overlay) {
    std::ofstream(scenePath()) << kWall;
    vesk::PlayOptions o;
    o.scene = scenePath().string();
    o.assets = VESK_SOURCE_DIR "/assets";
    o.frames = 20;
    o.prefs = (temp_.path() / "prefs.json").string();
    o.screenshot = (temp_.path() / (name + ".png")).string();
    const int rc = vesk::RunPlaySession(o, [&](long frame) {
      if (frame == 2 && overlay) Key(SDL_SCANCODE_F3, true), Key(SDL_SCANCODE_F3, false);
      if (frame == 6 && clickX >= 0) Click(clickX, clickY, true);
      if (frame == 7 && clickX >= 0) Click(clickX, clickY, false);
    });
    EXPECT_EQ(rc, 0);
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
      fs::copy_file(o.screenshot, fs::path(keep) / fs::path(o.screenshot).filename(),
                    fs::copy_options::overwrite_existing);
    return Picture::Load(o.screenshot);
  }
  fs::path scenePath() const { return temp_.path() / "Wall.json"; }
  static constexpr const char* kWall = R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
      {"name": "Wall", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [14, 4, 1]}],
       "children": [{"name": "Wall Shape", "scale": [14, 4, 1], "components": [
         {"type": "MeshFilter", "sharedMesh": "primitives/box"}, {"type": "MeshRenderer", "color": [0.8, 0.1, 0.1]}]}]}]})";
  vesk::test::TempDir temp_{"inspector-play"};
  std::string savedDriver_;
};

// The panel stands at the right (where the wall's right end is without it) with the tree and,
// once the wall is clicked, its name heading the fields; a click beside everything picks nothing.
TEST_F(InspectorInPlay, AClickOnTheWallShowsItsFields) {
  const Picture plain = Play("plain", -1, -1, false);
  const Picture picked = Play("picked", 640, 360, true);
  const Picture missed = Play("missed", 100, 650, true);
  ASSERT_EQ(picked.w, 1280);
  ASSERT_EQ(plain.w, 1280);
  // The panel: x from 842 to 1272; the fields below the tree, from about y = 300.
  EXPECT_GT(plain.Count(900, 300, 1000, 400, Wall), 5000) << "the wall behind where the panel goes";
  EXPECT_LT(picked.Count(900, 300, 1000, 400, Wall), 100) << "the panel covers it";
  EXPECT_GT(picked.Count(850, 290, 1100, 340, Amber), 20) << "the picked object's name";
  EXPECT_EQ(missed.Count(850, 290, 1100, 340, Amber), 0) << "nothing picked";
  EXPECT_GT(picked.Count(560, 330, 720, 390, Wall), 5000) << "the click's pixel still shows the wall";
}

}  // namespace
