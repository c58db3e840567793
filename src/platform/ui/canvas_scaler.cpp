#include "platform/ui/canvas_scaler.h"

#include <cmath>
#include <vector>

#include "platform/core/register.h"
#include "platform/math/mathf.h"

namespace vesk {

VESK_REGISTER(CanvasScaler)

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Purpose(
      "Scales a canvas from its reference resolution to the screen so the UI keeps its size at every "
      "resolution.");
  t.DisallowMultiple();
  t.Field(VESK_MEMBER(CanvasScaler, uiScaleMode))
      .Field(VESK_MEMBER(CanvasScaler, scaleFactor))
      .Field(VESK_MEMBER(CanvasScaler, referenceResolution))
      .Field(VESK_MEMBER(CanvasScaler, matchWidthOrHeight));
}

float CanvasScaler::ScaleFor(float width, float height) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || !(width > 0.0f) ||
      !(height > 0.0f))
    return scaleFactor;
  // Blending in log space makes a screen twice as wide and half as high come
  // out at scale 1 with match 0.5, as layout authors expect.
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  const float logW = std::log2(width / referenceResolution.x);
  const float logH = std::log2(height / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * match);
}

}  // namespace vesk
