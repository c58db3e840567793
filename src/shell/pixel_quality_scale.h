#pragma once
// Renders the game at a fraction of the display resolution. The first start
// records the display's resolution in the preferences; every start sets the
// render resolution to that recorded size divided by ResolutionQuality.
#include "platform/core/component.h"

namespace vesk {

class PixelQualityScale : public Behaviour {
  VESK_COMPONENT(PixelQualityScale, Behaviour)

 public:
  /// Registers ResolutionQuality (at least 1) and the recorded resolution.
  static void Reflect(TypeBuilder<PixelQualityScale>& t);

  /// The undivided resolution last applied, pixels.
  struct Resolution {
    int width = 0;
    int height = 0;
  };

  /// Divisor of each side of the recorded resolution (1 to 3 in practice); scene data.
  float ResolutionQuality = 1;

  /// Keeps the undivided size, then asks for (width ÷ quality) × (height ÷ quality),
  /// each cut toward zero, and logs the size applied.
  void SetRenderResolutionQuality(int width, int height);

  const Resolution& resolution() const { return resolution_; }

 protected:
  /// Records the display resolution on the first start, then applies the recorded one.
  void Start() override;

 private:
  Resolution resolution_;
};

}  // namespace vesk
