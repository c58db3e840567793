/*
 * Serves drawn elements as their common base, looking up the RectTransform and the canvas afresh
 * on each call, so nothing cached goes stale when an object is moved.
 */
#include "platform/ui/graphic.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace vesk {

VESK_REGISTER(Graphic)

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Purpose("The common base of drawn UI elements: colour and whether pointers hit it.");
  t.Field(VESK_MEMBER(Graphic, color)).Field(VESK_MEMBER(Graphic, raycastTarget));
}

RectTransform* Graphic::rectTransform() {
  return RectTransform::Of(gameObject());
}

Canvas* Graphic::canvas() const {
  return GetComponentInParent<Canvas>(true);
}

}  // namespace vesk
