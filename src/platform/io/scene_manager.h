#pragma once
// Loading scenes by name, and the application's quit switch.
#include <string>

namespace vesk {

class Scene;

class SceneManager {
 public:
  /// Replaces the running scene with the scene NAME (assets/scenes/NAME.json)
  /// at the end of this frame. Names with a folder or ".." are refused.
  static void LoadScene(const std::string& name);
  /// By build index: index 0 is the default scene of project.json (the only indexed one).
  static void LoadScene(int buildIndex);
  static Scene& GetActiveScene();
};

class Application {
 public:
  /// Asks the game to quit: the run ends after this frame.
  static void Quit();
  /// True when the game runs on a phone (set by the front end: `--mobile`, or a touch screen as the web
  /// page's primary pointer).
  static bool isMobilePlatform();
  static void SetMobilePlatform(bool mobile);
  /// Frames per second the window front end aims for (−1: as fast as the display).
  static int targetFrameRate;
};

}  // namespace vesk
