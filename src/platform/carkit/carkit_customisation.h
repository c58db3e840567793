#pragma once
// How the player has set up the package car in the garage: the wheel style,
// front and rear camber, front and rear suspension, and the body, tyre smoke
// and headlight colours. The values are whole numbers, so they live in the
// persistent integer preferences as they stand; reading them back checks each
// one, and a value that is out of range (a corrupt or hand-edited file) gives
// that setting's default, never a broken car. Apply puts the whole set on a
// car: its wheel colliders, wheel models, paint, headlights and tyre smoke.
#include "platform/math/color.h"

namespace vesk {

class CarkitCar;

/// The look of one wheel style: rim size and colour and tyre width.
struct CarkitWheelStyle {
  /// Rim diameter, metres (inside the tyre).
  float rimDiameter;
  /// Tyre width, metres.
  float width;
  /// Rim colour.
  Color rimColor;
};

struct CarkitCustomisation {
  /// Number of wheel styles (0 is the car's stock wheel).
  static constexpr int kWheelStyles = 4;
  /// Camber range, whole degrees (negative leans the wheel's top inward).
  static constexpr int kMinCamber = -10;
  static constexpr int kMaxCamber = 10;
  /// Suspension range, steps from the car's own setting (negative: lower and stiffer).
  static constexpr int kMinSuspension = -3;
  static constexpr int kMaxSuspension = 3;
  /// A colour that keeps what the car's scene has.
  static constexpr int kSceneColor = -1;

  /// Wheel style, 0..kWheelStyles-1.
  int wheelStyle = 0;
  /// Camber of the front and the rear wheels, whole degrees.
  int frontCamber = 0;
  int rearCamber = 0;
  /// Suspension of the front and the rear axle, steps.
  int frontSuspension = 0;
  int rearSuspension = 0;
  /// Body paint, tyre smoke and headlight colours as 0xRRGGBB, or kSceneColor.
  int bodyColor = kSceneColor;
  int smokeColor = kSceneColor;
  int headlightColor = kSceneColor;

  /// The preference keys, one per setting, in the order above.
  static constexpr const char* kWheelStyleKey = "CarWheelStyle";
  static constexpr const char* kFrontCamberKey = "CarFrontCamber";
  static constexpr const char* kRearCamberKey = "CarRearCamber";
  static constexpr const char* kFrontSuspensionKey = "CarFrontSuspension";
  static constexpr const char* kRearSuspensionKey = "CarRearSuspension";
  static constexpr const char* kBodyColorKey = "CarBodyColor";
  static constexpr const char* kSmokeColorKey = "CarSmokeColor";
  static constexpr const char* kHeadlightColorKey = "CarHeadlightColor";

  /// The stored set; absent keys give their defaults, out-of-range ones their defaults with a warning
  /// naming the key.
  static CarkitCustomisation Load();
  /// Stores every setting in the preferences (the preference store writes them to disk).
  void Save() const;
  /// Puts every setting on `car`: camber, suspension and wheel style on its wheels, the colours on its
  /// paint, headlights and tyre smoke. Values out of range are taken at their defaults.
  void Apply(CarkitCar& car) const;

  /// This set with every out-of-range value at its default.
  CarkitCustomisation Validated() const;
  /// The look of a wheel style (style 0's for values out of range).
  static const CarkitWheelStyle& WheelStyle(int style);
  /// Suspension travel added at a suspension step, metres per step (the ride height moves by the part of
  /// it below the spring's rest point).
  static constexpr float kTravelPerStep = 0.04f;
  /// Spring stiffness change per suspension step, share of the car's own (lower steps are stiffer).
  static constexpr float kSpringPerStep = -0.12f;

  /// A colour as 0xRRGGBB (channels rounded, alpha dropped).
  static int Pack(Color c);
  /// 0xRRGGBB as a colour with alpha 1.
  static Color Unpack(int rgb);
  /// "#RRGGBB" (or "RRGGBB") as 0xRRGGBB; -1 for anything else.
  static int ParseHex(const char* text);

  friend bool operator==(const CarkitCustomisation&, const CarkitCustomisation&) = default;
};

}  // namespace vesk
