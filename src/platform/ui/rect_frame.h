#pragma once
// Where a UI element lies on the screen: the screen position of its pivot,
// the screen images of its three local unit axes (rotation and scale of it and
// of every parent folded in), and its rectangle in its own local units.
// Layout is computed from the RectTransform fields each time it is asked for,
// so scene files and gameplay code can write those fields directly.
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace vesk {

class Canvas;
class Transform;

struct RectFrame {
  /// Screen pixels of the element's pivot (z is depth, unused by overlay canvases).
  Vector3 origin;
  /// Screen-pixel images of the local x, y and z unit vectors.
  Vector3 axisX{1, 0, 0};
  Vector3 axisY{0, 1, 0};
  Vector3 axisZ{0, 0, 1};
  /// The element's rectangle in local units, relative to its pivot.
  Rect rect;

  /// A local point to screen pixels.
  Vector3 Point(Vector3 local) const { return origin + axisX * local.x + axisY * local.y + axisZ * local.z; }
  /// A local vector to screen pixels.
  Vector3 Direction(Vector3 local) const { return axisX * local.x + axisY * local.y + axisZ * local.z; }
  /// Converts a screen point into local units (pointer rays run along the screen's z);
  /// false when the element is seen edge-on, has a zero scale, or a value is not finite.
  bool ScreenToLocal(Vector2 screenPoint, Vector2& local) const;
  /// True when the screen point converts and falls inside the rectangle.
  bool Contains(Vector2 screenPoint) const;

  /// The whole screen as the parent of elements that sit under no canvas.
  static RectFrame Screen();
  /// A root canvas: the screen divided by the canvas scale, pivot where the canvas puts it.
  static RectFrame ForCanvas(const Canvas& canvas);
  /// The frame of `child` inside its parent's frame (its RectTransform, or a full
  /// stretch when it has none; its Transform's local rotation and scale apply).
  static RectFrame Child(const RectFrame& parent, const Transform& child);
  /// The frame of any object, walking up to its root canvas (or the screen).
  static RectFrame Of(const Transform& element);
};

}  // namespace vesk
