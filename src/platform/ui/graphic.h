#pragma once
// Base of the visible UI elements (images, texts): a tint and whether the
// element catches pointers. Only graphics are hit by pointer raycasts; the
// event then goes to the nearest handler at or above the graphic's object.
#include "platform/core/component.h"
#include "platform/math/color.h"

namespace vesk {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
  VESK_COMPONENT(Graphic, Behaviour)

 public:
  static void Reflect(TypeBuilder<Graphic>& t);

  /// Tint (images) or text colour, r g b a in 0..1; scene data, written by gameplay.
  Color color = Color::white;
  /// Catches pointers (and blocks the elements below it); scene data.
  bool raycastTarget = true;

  /// The element's RectTransform (one with default values is added if the object has none).
  RectTransform* rectTransform();
  /// The canvas it is drawn on, or null when it sits under none.
  Canvas* canvas() const;
  /// Drawn and hit only when enabled on an active object.
  bool IsDrawn() const { return isActiveAndEnabled(); }

 protected:
  Graphic() = default;
};

}  // namespace vesk
