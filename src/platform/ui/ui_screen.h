#pragma once
// Private to the UI module: the screen size in pixels that canvases cover.
#include "platform/core/screen.h"

namespace vesk::ui_detail {

/// Screen pixels (1280×720 in headless runs unless set).
inline float ScreenWidth() {
  return static_cast<float>(Screen::width());
}
inline float ScreenHeight() {
  return static_cast<float>(Screen::height());
}

}  // namespace vesk::ui_detail
