/*
 * Describes a picture for the UI to draw: how much of it shows and how large its sprite is by
 * nature.
 */
#include "platform/ui/image.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/ui/rect_transform.h"

namespace vesk {

VESK_REGISTER(Image)

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Purpose("A UI picture: a sprite or a plain colour, optionally filled part way.");
  t.Field(VESK_MEMBER(Image, sprite))
      // Files say "imageType": "type" names the component itself there.
      .Field("imageType", &Image::type)
      .Field(VESK_MEMBER(Image, fillMethod))
      .Field(VESK_MEMBER(Image, fillAmount))
      .Field(VESK_MEMBER(Image, fillOrigin))
      .Field(VESK_MEMBER(Image, fillClockwise))
      .Field(VESK_MEMBER(Image, preserveAspect))
      .Method(VESK_MEMBER(Image, SetNativeSize));
}

// Unfilled images show whole, whatever fillAmount holds. For filled ones 1.5 clamps to 1, while
// infinity counts as not finite and gives 0.
float Image::visibleFraction() const {
  if (type != ImageType::Filled) return 1.0f;
  // NaN written by a careless caller draws nothing rather than garbage.
  return Mathf::IsFinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = rectTransform();
  // Anchors joined in one point stop the element stretching with its parent, so a 64×32 sprite
  // gives a 64×32 element.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = Vector2(static_cast<float>(sprite->width()), static_cast<float>(sprite->height()));
}

}  // namespace vesk
