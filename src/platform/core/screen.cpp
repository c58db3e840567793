/*
 * Keeps the drawing size, display size, full-screen flags and quality level in one ScreenState,
 * fetched from the current engine context at each call, so a getter sees a setter's value only
 * while the same context is current. The setters just record values here; none of them resizes a
 * window.
 */
#include "platform/core/screen.h"

#include <algorithm>

#include "platform/core/engine_context.h"
#include "platform/core/log.h"

namespace vesk {
namespace {
struct ScreenState {
  int width = 1280, height = 720;
  int displayWidth = 1280, displayHeight = 720;
  bool fullscreen = true;
  int windowFullscreen = -1;
  // Index into QualitySettings::names(), so the starting level is High.
  int quality = 2;
};
ScreenState& S() {
  return EngineContext::Current().Get<ScreenState>();
}
}  // namespace

int Screen::windowFullscreen() {
  return S().windowFullscreen;
}
void Screen::SetWindowFullscreen(bool on) {
  S().windowFullscreen = on ? 1 : 0;
}

int Screen::width() {
  return S().width;
}
int Screen::height() {
  return S().height;
}
int Screen::displayWidth() {
  return S().displayWidth;
}
int Screen::displayHeight() {
  return S().displayHeight;
}
bool Screen::fullScreen() {
  return S().fullscreen;
}
float Screen::dpi() {
  return 160.0f;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
  // A refused size leaves the fullscreen flag unchanged too.
  if (width <= 0 || height <= 0) {
    Log::Error("Screen.SetResolution: " + std::to_string(width) + "x" + std::to_string(height) +
               " is not a drawable size");
    return;
  }
  S().width = width;
  S().height = height;
  S().fullscreen = fullscreen;
}

void Screen::SetDisplaySize(int width, int height) {
  // Dropped without a log line; the last accepted display size stays.
  if (width <= 0 || height <= 0) return;
  S().displayWidth = width;
  S().displayHeight = height;
}

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n{"Low", "Medium", "High"};
  return n;
}

int QualitySettings::GetQualityLevel() {
  return S().quality;
}

void QualitySettings::SetQualityLevel(int level, bool) {
  // Three names give a top level of 2, so 5 is stored as 2 and -1 as 0.
  int maxLevel = static_cast<int>(names().size()) - 1;
  if (level < 0 || level > maxLevel) {
    Log::Warning("QualitySettings.SetQualityLevel: level " + std::to_string(level) + " clamped to 0.." +
                 std::to_string(maxLevel));
    level = std::clamp(level, 0, maxLevel);
  }
  S().quality = level;
}

}  // namespace vesk
