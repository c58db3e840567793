#pragma once
// The display the game draws to: its size in pixels, and quality levels.
#include <string>
#include <vector>

namespace vesk {

class Screen {
 public:
  /// Width of the drawing surface in pixels (1280 headless).
  static int width();
  /// Height of the drawing surface in pixels (720 headless).
  static int height();
  /// Size of the physical display (what a resolution fraction is taken of).
  static int displayWidth();
  static int displayHeight();
  /// Changes the drawing size; non-positive sizes are refused with an error.
  static void SetResolution(int width, int height, bool fullscreen = true);
  /// The window front end reports the display size here.
  static void SetDisplaySize(int width, int height);
  static bool fullScreen();
  /// The player's choice of a full-screen window (the settings): -1 none yet, else 0 or 1. The
  /// window front end follows it.
  static int windowFullscreen();
  static void SetWindowFullscreen(bool on);
  /// Pixels per inch (a phone-like 160 headless).
  static float dpi();
};

class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  /// Out-of-range levels are clamped (with a warning).
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
};

}  // namespace vesk
