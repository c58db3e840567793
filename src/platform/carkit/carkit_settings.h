#pragma once
// The car package's one shared settings object: how the player drives
// (keyboard, touch panel, pad), which steering kind the touch panel uses, and
// the behaviour every car and wheel takes its handling and tyre grip from when
// told to re-apply it. It sits once in a scene; cars, wheels and panels find it.
#include <string>

#include "platform/core/component.h"
#include "platform/physics/wheel_friction_curve.h"

namespace vesk {

/// How the player drives the package's cars.
enum class CarkitControllerType : int { Keyboard = 0, Mobile = 1, Gamepad = 2 };
/// Steering kind of the touch panel.
enum class CarkitMobileController : int { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };
/// Driving behaviours; Simulator is the plain grip car, Drift lets the rear slide.
enum class CarkitBehaviorType : int { Simulator = 0, Racing = 1, SemiArcade = 2, Drift = 3 };

/// What a behaviour sets on a car and on its wheels.
struct CarkitBehavior {
  /// Largest steer angle of the front wheels at a standstill, degrees.
  float steerAngle;
  /// Steer angle left at high speed, degrees (the angle falls toward it up to the top speed).
  float highSpeedSteerAngle;
  /// 0..1: how much of the sideways slide of the whole car is turned back along its heading each second.
  float steeringHelper;
  /// 0..1: how strongly a spin about the up axis beyond what the steering asks for is damped.
  float tractionHelper;
  /// Steer added against a slide of the rear, degrees per degree of slide (drift cars catch their slides).
  float counterSteer;
  /// Slide angle beyond which the spin is held back hard, degrees (a drift car's slides stay drifts).
  float maxSlipAngle;
  /// Angular drag of the car body while this behaviour is on.
  float angularDrag;
  /// Tyre grip of the front and the rear wheels.
  WheelFrictionCurve frontForward, frontSideways, rearForward, rearSideways;
};

class CarkitSettings : public Behaviour {
  VESK_COMPONENT(CarkitSettings, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarkitSettings>& t);

  /// The scene's settings object (the first one found, kept), or null when the scene has none.
  static CarkitSettings* Instance();

  /// How the player drives; scene data.
  CarkitControllerType controllerType = CarkitControllerType::Keyboard;
  /// Steering kind of the touch panel; scene data, changed by the panel.
  CarkitMobileController mobileController = CarkitMobileController::TouchScreen;
  /// The behaviour cars and wheels take on when they re-apply it; scene data, changed by the panel.
  CarkitBehaviorType behaviorType = CarkitBehaviorType::Simulator;

  bool mobileControllerEnabled() const { return controllerType == CarkitControllerType::Mobile; }
  /// Stores a touch steering kind 0..3; false (nothing changed) for any other value.
  bool SetMobileController(int kind);
  /// Stores a behaviour 0..3; false (nothing changed) for any other value.
  bool SetBehaviorType(int type);
  /// The handling and grip of the current behaviour.
  const CarkitBehavior& selectedBehavior() const { return Behavior(behaviorType); }
  /// The handling and grip of a behaviour (Simulator's for values out of range).
  static const CarkitBehavior& Behavior(CarkitBehaviorType type);
};

}  // namespace vesk

VESK_ENUM(vesk::CarkitControllerType, "Keyboard", "Mobile", "Gamepad")
VESK_ENUM(vesk::CarkitMobileController, "TouchScreen", "Gyro", "SteeringWheel", "Joystick")
VESK_ENUM(vesk::CarkitBehaviorType, "Simulator", "Racing", "SemiArcade", "Drift")
