#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
// It sits beside the object's Transform: the Transform keeps the hierarchy,
// the active flags, the local rotation and the local scale (applied about the
// pivot); the RectTransform says where the pivot goes and how big the
// rectangle is. Units are canvas units (screen pixels divided by the canvas
// scale); screen results are in pixels, origin bottom-left, y up.
#include "platform/core/component.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/ui/rect_frame.h"

namespace vesk {

class Canvas;

class RectTransform : public Component {
  VESK_COMPONENT(RectTransform, Component)

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;
  static void Reflect(TypeBuilder<RectTransform>& t);

  /// Lower-left anchor as a fraction of the parent's rectangle (0..1 each); scene data.
  Vector2 anchorMin{0.5f, 0.5f};
  /// Upper-right anchor as a fraction of the parent's rectangle; scene data.
  Vector2 anchorMax{0.5f, 0.5f};
  /// Canvas units from the anchors' reference point to the pivot; scene data, moved by gameplay.
  Vector2 anchoredPosition;
  /// Canvas units the rectangle is larger than the distance between the anchors; scene data.
  Vector2 sizeDelta{100.0f, 100.0f};
  /// Point the rectangle is placed and rotated about, as a fraction of its size ((0, 0) lower-left).
  Vector2 pivot{0.5f, 0.5f};

  /// The rectangle in local canvas units, relative to the pivot.
  Rect rect() const;
  /// Corners in local units relative to the pivot: lower-left, upper-left, upper-right, lower-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  /// Corners in screen pixels, same order (z is unused depth).
  void GetWorldCorners(Vector3 corners[4]) const;
  /// Screen-pixel bounds of the (possibly rotated) rectangle.
  Rect GetScreenRect() const;
  /// Screen pixels of the pivot.
  Vector2 screenPosition() const;
  /// The element's full placement on screen.
  RectFrame frame() const { return RectFrame::Of(*transform()); }

  /// Canvas units from the lower-left anchor to the lower-left corner.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 value);
  /// Canvas units from the upper-right anchor to the upper-right corner.
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 value);
  /// Makes the rectangle `size` canvas units wide (or high) with the anchors as they are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// The canvas the element is drawn on (the nearest Canvas above it), or null.
  Canvas* canvas() const;

  /// The object's RectTransform; one with the defaults above is added when it has none.
  static RectTransform* Of(GameObject* object);
};

}  // namespace vesk
