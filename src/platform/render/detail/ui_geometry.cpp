/*
 * Works out UI geometry on plain values, with no state kept between calls. FillShape treats an
 * image as the unit square: a straight fill becomes one smaller rectangle, a radial fill a fan of
 * triangles around a pivot. For the fan it gathers the sweep's end angles and the corners between
 * them, sorts them, and lets ExitPoint carry each one to the border. PlaceLabel stands apart and
 * works in the item's own screen coordinates.
 */
#include "platform/render/detail/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/math/mathf.h"

namespace vesk::render_detail {
namespace {

// Where a ray from `pivot` (inside the unit square) along angle `a` (degrees) leaves the square.
Vector2 ExitPoint(Vector2 pivot, float a) {
  float dx = std::cos(a * Mathf::Deg2Rad), dy = std::sin(a * Mathf::Deg2Rad);
  float t = 1e9f;
  // The nearest edge ahead wins. The threshold drops an axis the ray runs along: at 180 degrees
  // the sine comes out tiny but not zero, and from a pivot on the bottom edge it could give t = 0
  // and fold the triangle onto its pivot.
  if (dx > 1e-6f) t = std::min(t, (1 - pivot.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -pivot.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1 - pivot.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -pivot.y / dy);
  return Vector2(pivot.x + dx * t, pivot.y + dy * t);
}

}  // namespace

void FillShape(const UIDrawItem& item, std::vector<Vector2>& tris) {
  float f = std::clamp(item.fillAmount, 0.0f, 1.0f);
  auto quad = [&](float u0, float v0, float u1, float v1) {
    tris.insert(tris.end(), {Vector2(u0, v0), Vector2(u0, v1), Vector2(u1, v1), Vector2(u0, v0),
                             Vector2(u1, v1), Vector2(u1, v0)});
  };
  if (item.imageType != ImageType::Filled) {
    quad(0, 0, 1, 1);
    return;
  }
  // Nothing is appended for an empty fill, and UiPass::Add skips an empty list.
  if (f <= 0) return;
  int origin = item.fillOrigin;
  switch (item.fillMethod) {
    case FillMethod::Horizontal:
      // Origin 1 fills from the far side: at 0.25 it keeps u from 0.75 to 1.
      origin == 1 ? quad(1 - f, 0, 1, 1) : quad(0, 0, f, 1);
      return;
    case FillMethod::Vertical:
      origin == 1 ? quad(0, 1 - f, 1, 1) : quad(0, 0, 1, f);
      return;
    default:
      break;
  }
  Vector2 pivot;
  float start = 0, range = 360;
  // Wraps into 0..3 for the tables below, negative values too: -1 becomes 3.
  origin = ((origin % 4) + 4) % 4;
  if (item.fillMethod == FillMethod::Radial360) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    pivot = Vector2(0.5f, 0.5f);
    start = kStart[origin];
  } else if (item.fillMethod == FillMethod::Radial180) {
    static constexpr Vector2 kPivot[4] = {
        {0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
    static constexpr float kStart[4] = {180, 90, 0, 270};
    pivot = kPivot[origin];
    start = kStart[origin];
    range = 180;
  } else {
    static constexpr Vector2 kPivot[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // corners from bottom-left
    static constexpr float kStart[4] = {90, 0, -90, 180};
    pivot = kPivot[origin];
    start = kStart[origin];
    range = 90;
  }
  // Clockwise runs from the start side downward in angle; counter-clockwise from the other end.
  float from = item.fillClockwise ? start : start - range;
  // Clockwise from the bottom at 0.25 runs from -90 to -180; the corner at -135 falls between,
  // giving two triangles over the lower left quarter.
  float to = item.fillClockwise ? start - range * f : start - range + range * f;
  float lo = std::min(from, to), hi = std::max(from, to);
  float angles[8] = {from, to};
  size_t n = 2;
  // The square's corners as seen from the pivot, so the outline follows its edges exactly.
  for (Vector2 c : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) {
    // A pivot on a corner has no direction to itself.
    if (c.x == pivot.x && c.y == pivot.y) continue;
    float a = std::atan2(c.y - pivot.y, c.x - pivot.x) * Mathf::Rad2Deg;
    // atan2 gives -180..180 while a sweep may reach 270 or -450, so whole turns are tried: -153
    // also counts as 207. Strict bounds keep the end angles from being entered twice.
    for (float k : {-720.0f, -360.0f, 0.0f, 360.0f})
      if (a + k > lo && a + k < hi && n < 8) angles[n++] = a + k;
  }
  // Few angles: sorted in place.
  for (size_t i = 1; i < n; ++i)
    for (size_t j = i; j > 0 && angles[j] < angles[j - 1]; --j) std::swap(angles[j], angles[j - 1]);
  for (size_t i = 1; i < n; ++i)
    tris.insert(tris.end(), {pivot, ExitPoint(pivot, angles[i - 1]), ExitPoint(pivot, angles[i])});
}

Vector3 PlaceLabel(const UIDrawItem& item, float tw, float th) {
  const Vector3 ll = item.corners[0], ur = item.corners[2];
  float rx = ll.x, ry = ll.y, rw = ur.x - ll.x, rh = ur.y - ll.y;
  int a = static_cast<int>(item.alignment);
  // Alignment 5, for example, is column 2, row 1: right, middle.
  int col = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
  float x = col == 0 ? rx : col == 1 ? rx + (rw - tw) / 2 : rx + rw - tw;
  // Y runs up, so the upper row starts at the top edge less the label's height. A label taller
  // than its rectangle overhangs it.
  float y = row == 0 ? ry + rh - th : row == 1 ? ry + (rh - th) / 2 : ry;
  return Vector3(std::round(x), std::round(y), 0);
}

}  // namespace vesk::render_detail
