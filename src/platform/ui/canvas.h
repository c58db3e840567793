#pragma once
// The root of a tree of UI elements drawn over the game view. Its rectangle
// is the whole screen divided by its scale; canvases with a higher
// sortingOrder are drawn above (and receive pointers before) lower ones.
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace vesk {

class Camera;

/// How a canvas is placed. Only the overlay is drawn as such; the two others are
/// drawn as overlays as well (with a warning), so their layouts still work.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
  VESK_COMPONENT(Canvas, Behaviour)

 public:
  Canvas() = default;
  static void Reflect(TypeBuilder<Canvas>& t);

  /// Placement mode; scene data.
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Screen pixels per canvas unit when no CanvasScaler sets it; scene data.
  float scaleFactor = 1.0f;
  /// Draw and pointer order among root canvases (higher on top); scene data.
  int sortingOrder = 0;

  /// Screen pixels per canvas unit in effect (the CanvasScaler's when one is enabled here).
  float effectiveScaleFactor() const;
  /// The outermost canvas this one sits in (itself for a root canvas).
  Canvas* rootCanvas() const;
  bool isRootCanvas() const { return rootCanvas() == this; }
  /// Camera pointer events on this canvas report; null for overlay canvases.
  Camera* worldCamera() const { return nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool warnedMode_ = false;
};

}  // namespace vesk

VESK_ENUM(vesk::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace")
