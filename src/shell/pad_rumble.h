#pragma once
// The pad shakes with the game: a short buzz for each shot and punch, a
// thump for a hard landing and a jolt for a crash, each by its strength
// (the settings' "Pad rumble" turns it off). It watches the player
// character, its weapon and what it drives.
#include "platform/core/component.h"

namespace vesk {

class ThirdPersonController;
class Weapon;

class PadRumble : public Behaviour {
  VESK_COMPONENT(PadRumble, Behaviour)

 public:
  static void Reflect(TypeBuilder<PadRumble>& t);

  /// Downward speed at touch-down from which a landing is hard, metres per second; scene data.
  float HardLandingSpeed = 6;
  /// Speed lost in one frame from which a bump at the wheel is a crash, metres per second; scene data.
  float CrashSpeedLoss = 6;

 protected:
  void Start() override;
  void Update() override;

 private:
  Ref<ThirdPersonController> player_;
  Ref<Weapon> weapon_;
  int bullets_ = 0;
  bool attacking_ = false;
  bool grounded_ = true;
  float fall_ = 0;
  float drivenSpeed_ = -1;
};

}  // namespace vesk
