#pragma once
// A UI label. The string is UTF-8 and kept byte for byte as written. Farsi
// typed as ordinary text (logical order) is ordered and shaped when drawn;
// Farsi stored already shaped into Arabic presentation forms, in visual
// order, is drawn left to right exactly as stored.
#include <string>

#include <memory>

#include "platform/core/reflect.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace vesk {

/// Where the text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
  VESK_COMPONENT(Text, Graphic)

 public:
  Text();
  static void Reflect(TypeBuilder<Text>& t);

  /// The label, UTF-8; scene data, written by gameplay.
  std::string text;
  /// Typeface the label is drawn in; none leaves the choice to the renderer. Scene data.
  std::shared_ptr<Font> font;
  /// Font size in canvas units; scene data.
  int fontSize = 14;
  /// Placement in the rectangle; scene data.
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Colour of a thin outline around the glyphs, so a label over the 3D world reads on sky and
  /// grass alike; a transparent colour (the default) draws none. Scene data.
  Color outlineColor = Color(0, 0, 0, 0);

  /// Code points of the label (invalid UTF-8 bytes read as U+FFFD each).
  std::u32string codePoints() const;
  /// True when the label is well-formed UTF-8.
  bool isValidUtf8() const;
};

}  // namespace vesk

VESK_ENUM(vesk::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
