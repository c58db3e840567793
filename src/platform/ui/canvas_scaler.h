#pragma once
// Sets the scale of the canvas on its object from the screen size, so a layout
// authored for one resolution fills other screens the same way.
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/math/vector2.h"

namespace vesk {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Behaviour {
  VESK_COMPONENT(CanvasScaler, Behaviour)

 public:
  CanvasScaler() = default;
  static void Reflect(TypeBuilder<CanvasScaler>& t);

  /// Constant scale, or scale from the reference resolution; scene data.
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  /// Screen pixels per canvas unit in ConstantPixelSize mode; scene data.
  float scaleFactor = 1.0f;
  /// Pixels the layout was authored for (ScaleWithScreenSize); scene data.
  Vector2 referenceResolution{800.0f, 600.0f};
  /// 0 scales with the width, 1 with the height, between blends them logarithmically; scene data.
  float matchWidthOrHeight = 0.0f;

  /// Screen pixels per canvas unit for a screen of `width` × `height` pixels.
  float ScaleFor(float width, float height) const;
};

}  // namespace vesk

VESK_ENUM(vesk::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
