#pragma once
// The UI's shapes before any GL call: the visible part of a filled image as triangles in its
// unit square, and where a label's drawn box sits in its rectangle.
#include <vector>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/ui/ui_draw_item.h"

namespace vesk::render_detail {

/// Appends the visible part of an image as triangles in the unit square (u right, v up): the
/// whole square, or the part a horizontal, vertical or radial fill leaves.
void FillShape(const UIDrawItem& item, std::vector<Vector2>& tris);

/// The lower-left corner, in whole screen pixels, of a `textW`×`textH` label placed in the
/// item's rectangle by its alignment (axis-aligned rectangles).
Vector3 PlaceLabel(const UIDrawItem& item, float textW, float textH);

}  // namespace vesk::render_detail
