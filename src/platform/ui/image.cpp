#include "platform/ui/image.h"

#include "platform/core/register.h"
#include "platform/math/mathf.h"
#include "platform/ui/rect_transform.h"

namespace vesk {

VESK_REGISTER(Image)

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      // Files say "imageType": "type" names the component itself there.
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Method("SetNativeSize", &Image::SetNativeSize);
}

float Image::visibleFraction() const {
  if (type != ImageType::Filled) return 1.0f;
  // NaN written by a careless caller draws nothing rather than garbage.
  return Mathf::IsFinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = rectTransform();
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = Vector2(static_cast<float>(sprite->width()), static_cast<float>(sprite->height()));
}

}  // namespace vesk
