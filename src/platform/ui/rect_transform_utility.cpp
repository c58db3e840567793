/*
 * Answers screen-point questions about one rectangle by taking its current frame and leaving the
 * arithmetic to RectFrame, with the camera argument ignored and a null rectangle answered with
 * false.
 */
#include "platform/ui/rect_transform_utility.h"

#include "platform/ui/rect_transform.h"

namespace vesk {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera*, Vector2& localPoint) {
  if (!rect) return false;
  return rect->frame().ScreenToLocal(screenPoint, localPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera*, Vector3& worldPoint) {
  if (!rect) return false;
  const RectFrame f = rect->frame();
  Vector2 local;
  if (!f.ScreenToLocal(screenPoint, local)) return false;
  // Going to local units and back with z = 0 lands on the rectangle's plane, which is where the
  // result's depth comes from.
  worldPoint = f.Point(Vector3(local.x, local.y, 0.0f));
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera*) {
  return rect && rect->frame().Contains(screenPoint);
}

}  // namespace vesk
