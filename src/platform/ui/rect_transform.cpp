/*
 * Turns the anchor, position, size and pivot fields into rectangles and corners, and rewrites
 * those fields when an edge or a size is set. The geometry queries go through frame(), which walks
 * up the parents and lays out afresh on each call, so a field write shows in the next query. The
 * offset methods need only this component's fields, while SetSizeWithCurrentAnchors also depends
 * on the parent's current rectangle.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"

namespace vesk {

VESK_REGISTER(RectTransform)

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Purpose("A UI element's rectangle: anchors, position, size, pivot and scale within its parent.");
  t.DisallowMultiple();
  t.Field(VESK_MEMBER(RectTransform, anchorMin))
      .Field(VESK_MEMBER(RectTransform, anchorMax))
      .Field(VESK_MEMBER(RectTransform, anchoredPosition))
      .Field(VESK_MEMBER(RectTransform, sizeDelta))
      .Field(VESK_MEMBER(RectTransform, pivot));
}

Rect RectTransform::rect() const {
  return frame().rect;
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  corners[0] = Vector3(r.xMin(), r.yMin(), 0);
  corners[1] = Vector3(r.xMin(), r.yMax(), 0);
  corners[2] = Vector3(r.xMax(), r.yMax(), 0);
  corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  const RectFrame f = frame();
  const Rect& r = f.rect;
  corners[0] = f.Point(Vector3(r.xMin(), r.yMin(), 0));
  corners[1] = f.Point(Vector3(r.xMin(), r.yMax(), 0));
  corners[2] = f.Point(Vector3(r.xMax(), r.yMax(), 0));
  corners[3] = f.Point(Vector3(r.xMax(), r.yMin(), 0));
}

Rect RectTransform::GetScreenRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  // Rotation or a negative scale can put any corner at an extreme, so the bounds grow from the
  // first corner.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 RectTransform::screenPosition() const {
  const Vector3 o = frame().origin;
  return Vector2(o.x, o.y);
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition - Vector2::Scale(sizeDelta, pivot);
}

// Leaves offsetMax unchanged: with pivot 0.5, position 0 and size 100, moving the edge from -50 to
// -30 gives size 80 and position 10, so the far edge stays at 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 offset = value - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += Vector2::Scale(offset, Vector2(1, 1) - pivot);
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition + Vector2::Scale(sizeDelta, Vector2(1, 1) - pivot);
}

// Mirror of SetOffsetMin: the position shifts by the pivot's share of the growth, which holds
// offsetMin still.
void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  sizeDelta += offset;
  anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  // The parent's size decides how much of the size the anchors already give.
  float parentSize = 0.0f;
  if (Transform* p = transform()->parent())
    parentSize = i == 0 ? RectFrame::Of(*p).rect.width : RectFrame::Of(*p).rect.height;
  // Anchors 0 to 1 in an 800-wide parent already give 800, so a size of 600 stores -200; with
  // coinciding anchors the size is stored as is.
  sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

Canvas* RectTransform::canvas() const {
  return GetComponentInParent<Canvas>(true);
}

RectTransform* RectTransform::Of(GameObject* object) {
  if (!object) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  return object->AddComponent<RectTransform>();
}

}  // namespace vesk
