#pragma once
// The gauges of whatever the player drives or flies: the speed in km/h
// ("N km/h", rounded, over a bar that fills toward the vehicle's top speed)
// for the game's cars and motorcycles and for the car package's car, whose
// grip or drift mode shows above it; in the helicopter the height above the
// ground and the vertical speed. On foot it shows the enter prompt whenever
// a vehicle or the helicopter is in reach and the HUD's own prompt does not
// already say so. It hides with the HUD (F2, death).
#include <string>

#include "platform/core/component.h"

namespace vesk {

class GameManagerAndUI;
class GameObject;
class HelicopterTriggerEnter;
class Image;
class Text;
class ThirdPersonController;

class VehicleHud : public Behaviour {
  VESK_COMPONENT(VehicleHud, Behaviour)

 public:
  /// Registers the read-outs (hidden) for tools and tests.
  static void Reflect(TypeBuilder<VehicleHud>& t);

  /// What the gauges show now, in km/h (0 when nothing is driven).
  float SpeedKmh = 0;
  /// Metres above the ground and metres per second upward, in the helicopter.
  float HeightAboveGround = 0;
  float VerticalSpeed = 0;

  /// The labels as drawn (tests read them).
  const std::string& speedText() const;
  const std::string& modeText() const;
  const std::string& heightText() const;
  const std::string& promptText() const;
  /// The speed gauges are showing.
  bool showingSpeed() const;
  bool showingHelicopter() const;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void Build();
  Ref<ThirdPersonController> player_;
  Ref<GameManagerAndUI> hud_;
  Ref<HelicopterTriggerEnter> heli_;
  Ref<GameObject> canvas_, speedPanel_, heliPanel_, promptPanel_;
  Ref<Text> speed_, mode_, height_, climb_, prompt_;
  Ref<Image> bar_;
};

}  // namespace vesk
