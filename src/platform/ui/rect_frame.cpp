#include "platform/ui/rect_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_screen.h"

namespace vesk {
namespace {

// Below these the element is squashed to a line or seen edge-on: no point on
// screen maps back to a unique local point. The relative bound is the sine of
// the angle between the element's plane and the screen rays, so a 90° tilt
// that leaves float rounding noise still counts as edge-on.
constexpr double kMinDeterminant = 1e-12;
constexpr double kMinRelativeDeterminant = 1e-6;

Rect PivotRect(Vector2 size, Vector2 pivot) {
  return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

}  // namespace

bool RectFrame::ScreenToLocal(Vector2 screenPoint, Vector2& local) const {
  if (!screenPoint.IsFinite()) return false;
  // Pointer rays run along the screen's z, so only the x and y rows of the
  // frame matter: solve origin.xy + a * axisX.xy + b * axisY.xy = point.
  const double ax = static_cast<double>(axisX.x), ay = static_cast<double>(axisX.y),
               bx = static_cast<double>(axisY.x), by = static_cast<double>(axisY.y);
  const double det = ax * by - bx * ay;
  const double scale = static_cast<double>(axisX.magnitude()) * static_cast<double>(axisY.magnitude());
  if (!std::isfinite(det) || std::fabs(det) < kMinDeterminant ||
      std::fabs(det) < kMinRelativeDeterminant * scale)
    return false;
  const double dx = static_cast<double>(screenPoint.x) - static_cast<double>(origin.x);
  const double dy = static_cast<double>(screenPoint.y) - static_cast<double>(origin.y);
  const double a = (dx * by - bx * dy) / det;
  const double b = (ax * dy - dx * ay) / det;
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  local = Vector2(static_cast<float>(a), static_cast<float>(b));
  return true;
}

bool RectFrame::Contains(Vector2 screenPoint) const {
  Vector2 local;
  return ScreenToLocal(screenPoint, local) && rect.Contains(local);
}

RectFrame RectFrame::Screen() {
  RectFrame f;
  f.rect = Rect(0, 0, ui_detail::ScreenWidth(), ui_detail::ScreenHeight());
  return f;
}

RectFrame RectFrame::ForCanvas(const Canvas& canvas) {
  const float w = ui_detail::ScreenWidth(), h = ui_detail::ScreenHeight();
  float s = canvas.effectiveScaleFactor();
  if (!(s > 0.0f) || !std::isfinite(s)) s = 1.0f;
  Vector2 pivot(0.5f, 0.5f);
  if (const auto* rt = canvas.GetComponent<RectTransform>()) pivot = rt->pivot;
  RectFrame f;
  f.origin = Vector3(pivot.x * w, pivot.y * h, 0.0f);
  f.axisX = Vector3(s, 0, 0);
  f.axisY = Vector3(0, s, 0);
  f.axisZ = Vector3(0, 0, s);
  f.rect = PivotRect(Vector2(w / s, h / s), pivot);
  return f;
}

RectFrame RectFrame::Child(const RectFrame& parent, const Transform& child) {
  // An object without a RectTransform stretches over its parent (a plain panel).
  Vector2 anchorMin(0, 0), anchorMax(1, 1), anchored(0, 0), sizeDelta(0, 0), pivot(0.5f, 0.5f);
  if (const auto* rt = child.GetComponent<RectTransform>()) {
    anchorMin = rt->anchorMin;
    anchorMax = rt->anchorMax;
    anchored = rt->anchoredPosition;
    sizeDelta = rt->sizeDelta;
    pivot = rt->pivot;
  }
  const Rect& pr = parent.rect;
  const Vector2 lo(pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height);
  const Vector2 hi(pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height);
  const Vector2 span = hi - lo;
  const Vector2 size = span + sizeDelta;
  // The anchored position is measured from the point between the anchors that
  // the pivot would sit on if the rectangle exactly filled them.
  const Vector2 pivotPos = lo + Vector2::Scale(span, pivot) + anchored;

  const Quaternion q = child.localRotation();
  const Vector3 sc = child.localScale();
  RectFrame f;
  f.origin = parent.Point(Vector3(pivotPos.x, pivotPos.y, 0.0f));
  f.axisX = parent.Direction(q * Vector3(sc.x, 0, 0));
  f.axisY = parent.Direction(q * Vector3(0, sc.y, 0));
  f.axisZ = parent.Direction(q * Vector3(0, 0, sc.z));
  f.rect = PivotRect(size, pivot);
  return f;
}

RectFrame RectFrame::Of(const Transform& element) {
  // Layout runs from the outermost canvas down; anything above it is not UI.
  std::vector<const Transform*> chain;
  const Canvas* root = nullptr;
  size_t rootIndex = 0;
  for (const Transform* t = &element; t; t = t->parent()) {
    chain.push_back(t);
    if (const auto* c = t->GetComponent<Canvas>()) {
      root = c;
      rootIndex = chain.size() - 1;
    }
  }
  RectFrame f;
  size_t start;
  if (root) {
    f = ForCanvas(*root);
    start = rootIndex;  // the canvas itself is placed by ForCanvas
  } else {
    f = Screen();
    start = chain.size();
  }
  for (size_t i = start; i-- > 0;) f = Child(f, *chain[i]);
  return f;
}

}  // namespace vesk
