/*
 * Keeps a 2D rectangle as one corner plus a size and works out its edges, corners and centre from
 * those four numbers on every call, so they can't fall out of step. Sizes may be negative, which
 * puts the max edges below the min ones. The point test can sort such edges on request, while the
 * overlap test takes them as they stand.
 */
#pragma once

#include "platform/math/mathf.h"
#include "platform/math/vector2.h"

namespace vesk {

// Axis-aligned rectangle: (x, y) is the minimum corner.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size_)
      : x(position.x), y(position.y), width(size_.x), height(size_.y) {}

  // The edges are not sorted: xmin 5 and xmax 2 store a width of -3.
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  // Minimum edges inside, maximum edges outside. With allowInverse a negative width or height
  // still covers the area between the two edges.
  constexpr bool Contains(Vector2 p, bool allowInverse = false) const {
    float x0 = x, x1 = xMax(), y0 = y, y1 = yMax();
    // With x = 4 and width = -3 the edges are 4 and 1, and no p.x is both >= 4 and < 1 until they
    // are swapped.
    if (allowInverse) {
      if (x1 < x0) {
        const float t = x0;
        x0 = x1;
        x1 = t;
      }
      if (y1 < y0) {
        const float t = y0;
        y0 = y1;
        y1 = t;
      }
    }
    // The half-open test gives a point on the border of two tiled rectangles to just one of them.
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
  }
  // True when the interiors intersect.
  constexpr bool Overlaps(const Rect& o) const {
    // Strict comparisons, so spans 0..2 and 2..4, which share an edge, do not overlap.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

}  // namespace vesk
