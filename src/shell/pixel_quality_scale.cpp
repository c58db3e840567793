#include "shell/pixel_quality_scale.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/screen.h"
#include "platform/io/prefs.h"

namespace vesk {

namespace {
constexpr const char* kWidthKey = "screenresolutionWid";
constexpr const char* kHeightKey = "screenresolutionHi";
}  // namespace

VESK_REGISTER(PixelQualityScale)

void PixelQualityScale::Reflect(TypeBuilder<PixelQualityScale>& t) {
  t.Purpose("Sets the render resolution from the chosen quality when the scene starts.");
  t.Field(VESK_MEMBER(PixelQualityScale, ResolutionQuality)).Min(1);
}

void PixelQualityScale::Start() {
  if (Prefs::HasKey(kWidthKey) && Prefs::HasKey(kHeightKey)) {
    SetRenderResolutionQuality(Prefs::GetInt(kWidthKey), Prefs::GetInt(kHeightKey));
    return;
  }
  // First start (or only one key left): the display as it is now is the record.
  const int width = Screen::displayWidth();
  const int height = Screen::displayHeight();
  Prefs::SetInt(kWidthKey, width);
  Prefs::SetInt(kHeightKey, height);
  SetRenderResolutionQuality(width, height);
}

void PixelQualityScale::SetRenderResolutionQuality(int width, int height) {
  resolution_ = {width, height};
  // A divisor below 1 (or not a number) would ask for more pixels than the
  // display has, or none: the display's own resolution stays.
  if (!(ResolutionQuality >= 1.0f) || !std::isfinite(ResolutionQuality)) {
    Log::Error("PixelQualityScale.ResolutionQuality on '" + gameObject()->name() + "' is " +
               std::to_string(ResolutionQuality) + ", it must be a number of at least 1; the resolution " +
               "stays " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
    return;
  }
  // Single precision, then cut toward zero: 901 / 2 gives 450.
  const int w = static_cast<int>(static_cast<float>(width) / ResolutionQuality);
  const int h = static_cast<int>(static_cast<float>(height) / ResolutionQuality);
  // The render size changes; whether the window covers the whole screen stays the player's choice.
  Screen::SetResolution(w, h, Screen::fullScreen());
  Log::Info("Resolution: Width: " + std::to_string(w) + "Height: " + std::to_string(h));
}

}  // namespace vesk
