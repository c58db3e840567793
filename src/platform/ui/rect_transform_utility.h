#pragma once
// Conversions between screen points and UI rectangles (touch sticks, drag areas).
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace vesk {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  /// Converts a screen point (pixels) into `rect`'s local space, relative to its pivot, in
  /// canvas units. Returns false, leaving `localPoint` unchanged, when there is no rect, the
  /// point is not finite, or the rectangle is seen edge-on or has a zero scale. `camera` is
  /// the event camera; overlay canvases (all canvases here) convert without one, so it may be null.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  /// Screen point to the point on the rectangle's plane in screen-space units (pixels, z depth).
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector3& worldPoint);
  /// True when the screen point lies inside the rectangle.
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                           const Camera* camera = nullptr);
};

}  // namespace vesk
