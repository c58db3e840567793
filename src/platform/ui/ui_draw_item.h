#pragma once
// One thing the UI draws this frame, in screen pixels, as the window front
// end needs it (and as tests and traces can read it headless).
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vesk {

class Font;
class Graphic;
class Sprite;

struct UIDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  /// The element drawn (valid until objects are destroyed).
  const Graphic* graphic = nullptr;
  /// Screen pixels: lower-left, upper-left, upper-right, lower-right of the element's rectangle.
  Vector3 corners[4];
  /// Tint or text colour.
  Color color = Color::white;
  /// Image: the sprite (null for a plain rectangle).
  const Sprite* sprite = nullptr;
  /// Image: Filled images show this fraction (0..1) along fillMethod from fillOrigin.
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Text: the UTF-8 label, its size in screen pixels and its placement.
  std::string text;
  float fontPixels = 0;
  /// Text: the label's typeface (null when the label names none).
  const Font* font = nullptr;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Text: the outline drawn around the glyphs (transparent for none).
  Color outline = Color(0, 0, 0, 0);
  /// Sorting order of the root canvas it is drawn on.
  int sortingOrder = 0;
};

}  // namespace vesk
