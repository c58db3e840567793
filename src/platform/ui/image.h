#pragma once
// A UI picture: a sprite tinted by the colour, drawn over its rectangle;
// filled images show only the fillAmount part (health bars, cool-downs).
#include <memory>
#include <string>

#include "platform/core/reflect.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace vesk {

enum class ImageType { Simple, Filled };
/// Which way a filled image fills.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  VESK_COMPONENT(Image, Graphic)

 public:
  Image() = default;
  static void Reflect(TypeBuilder<Image>& t);

  /// Picture drawn; none draws a plain rectangle of the colour. Scene data, swapped by gameplay.
  std::shared_ptr<Sprite> sprite;
  /// Simple or Filled; scene data (the files' key is "imageType").
  ImageType type = ImageType::Simple;
  /// Direction of the fill; scene data.
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Fraction shown of a filled image, 0..1 (values outside are clamped when drawn); gameplay writes it.
  float fillAmount = 1.0f;
  /// Start side of the fill: 0 left/bottom, 1 right/top for linear fills; corner or side index for radial
  /// ones.
  int fillOrigin = 0;
  /// Radial fills run clockwise.
  bool fillClockwise = true;
  /// Keeps the sprite's aspect ratio inside the rectangle.
  bool preserveAspect = false;

  /// fillAmount clamped to 0..1 (1 for simple images): the fraction actually drawn.
  float visibleFraction() const;
  /// Sizes the rectangle to the sprite's pixels (nothing without a sprite).
  void SetNativeSize();
};

}  // namespace vesk

VESK_ENUM(vesk::ImageType, "Simple", "Filled")
VESK_ENUM(vesk::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
