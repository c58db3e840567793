// The debug view from the outside: a headless picture with `--debug-view`
// shows the colliders, the trigger, the weapon's muzzle, aim ray and grip
// where their transforms are, and the same picture without it shows none.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 1280, kH = 720;

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // Whether a pixel within one of (x, y) (y from the top) passes `test`.
  template <class F>
  bool Near(double x, double y, F test) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = static_cast<int>(std::lround(x)) + dx, py = static_cast<int>(std::lround(y)) + dy;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(py) * w + px)];
        if (test(p[0], p[1], p[2])) return true;
      }
    return false;
  }
};

// A point in front of the camera at the origin looking along +z (60° vertical field of view) on
// the 1280×720 picture, in pixels from the top left.
void Project(double x, double y, double z, double& sx, double& sy) {
  const double f = (kH / 2.0) / std::tan(30.0 * 3.14159265358979 / 180.0);
  sx = kW / 2.0 + x / z * f;
  sy = kH / 2.0 - y / z * f;
}

bool Green(int r, int g, int b) {
  return g > 200 && r < 120 && b < 150;
}  // a solid collider
bool Orange(int r, int g, int b) {
  return r > 220 && g > 120 && g < 190 && b < 80;
}  // a trigger
bool Yellow(int r, int g, int b) {
  return r > 220 && g > 220 && b < 90;
}  // the aim ray
bool Blue(int r, int g, int b) {
  return b > 220 && r < 100 && g > 110 && g < 190;
}  // the left hand's grip
bool Red(int r, int g, int b) {
  return r > 220 && g < 60 && b < 60;
}  // the muzzle

class DebugView : public ::testing::Test {
 protected:
  Picture Shoot(bool debugView) {
    const fs::path scene = temp_.path() / "Markers.json";
    std::ofstream(scene) << R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Wall", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
      {"name": "Zone", "position": [0, -3, 12],
       "components": [{"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true}]},
      {"name": "Gun", "position": [-3, 1.5, 8], "rotation": [0, 90, 0],
       "children": [{"name": "Muzzle"}, {"name": "Grip", "position": [0, 0, -0.5]}],
       "components": [{"type": "Weapon", "Shoot_Position": "Gun/Muzzle", "IK_Position_LeftHand": "Gun/Grip"}]}]})";
    const fs::path png = temp_.path() / (debugView ? "on.png" : "off.png");
    const std::string cmd = "SDL_AUDIODRIVER=dummy '" + std::string(VESK_EXE) + "' run '" + scene.string() +
                            "' --frames 2 --prefs '" + (temp_.path() / "prefs.json").string() +
                            "' --screenshot '" + png.string() + "'" + (debugView ? " --debug-view" : "") +
                            " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Picture p;
    int n = 0;
    if (unsigned char* d = stbi_load(png.c_str(), &p.w, &p.h, &n, 3)) {
      p.rgb.assign(d, d + static_cast<size_t>(p.w) * p.h * 3);
      stbi_image_free(d);
    }
    return p;
  }
  vesk::test::TempDir temp_{"debug-view"};
};

TEST_F(DebugView, MarkersAreDrawnWhereTheTransformsAre) {
  const Picture on = Shoot(true), off = Shoot(false);
  ASSERT_EQ(on.w, kW);
  ASSERT_EQ(off.w, kW);
  double x, y;
  struct Marker {
    const char* what;
    double wx, wy, wz;
    bool (*colour)(int, int, int);
  };
  const Marker markers[] = {
      {"the wall's front top edge", 0.5, 1, 9, Green},
      {"the wall's front left edge", -1, -0.4, 9, Green},
      {"the zone's front bottom edge", 0.3, -3.5, 11, Orange},
      {"the aim ray, 4 m past the muzzle", 1, 1.5, 8, Yellow},
      {"the grip, half a metre behind the muzzle", -3.5, 1.5, 8, Blue},
      {"the muzzle's rim", -3, 1.54, 8, Red},
  };
  for (const Marker& m : markers) {
    Project(m.wx, m.wy, m.wz, x, y);
    EXPECT_TRUE(on.Near(x, y, m.colour)) << m.what << " at " << x << ", " << y;
    EXPECT_FALSE(off.Near(x, y, m.colour)) << m.what << " drawn with the view off";
  }
}

}  // namespace
