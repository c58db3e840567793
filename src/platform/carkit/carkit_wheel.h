#pragma once
// One wheel of a package car: the engine's wheel collider on the same object,
// told by the car how much drive, brake and steer it gets, and taking its tyre
// grip from the package's current behaviour when told to re-apply it. A
// wheel's handbrake slide loosens its sideways grip on top of the behaviour,
// and its camber changes the grip the way a leaning tyre's contact patch does.
// The garage tunes its suspension and wheel style on top of what the scene set.
#include "platform/core/component.h"
#include "platform/physics/wheel_friction_curve.h"

namespace vesk {

class MeshRenderer;
class WheelCollider;
struct CarkitWheelStyle;

class CarkitWheel : public Behaviour {
  VESK_COMPONENT(CarkitWheel, Behaviour)

 public:
  static void Reflect(TypeBuilder<CarkitWheel>& t);

  /// On the front axle (steers, front grip) or the rear one; scene data.
  bool front = true;
  /// The engine drives this wheel; scene data.
  bool driven = false;
  /// The handbrake holds this wheel; scene data.
  bool handbrake = false;
  /// Camber of the wheel, degrees (positive leans its top outward); scene data.
  float camber = 0;
  /// The visible wheel, posed each frame where the wheel collider has the wheel (travel, steer, spin,
  /// camber); scene data.
  Ref<Transform> model;
  /// The tyre's shape inside the model (a cylinder along its local y), sized by the wheel style; scene data.
  Ref<Transform> tyre;
  /// The rim's shape inside the model (a cylinder along its local y), sized and coloured by the wheel style;
  /// scene data.
  Ref<MeshRenderer> rim;

  /// The engine wheel on this object, or null.
  WheelCollider* collider() const;
  /// Takes the tyre grip of the package's current behaviour (the settings object; Simulator without one).
  void ReapplyBehavior();
  /// Sideways grip as a share of the behaviour's (1 = as set, lower while the handbrake slides it).
  void SetSidewaysGripScale(float scale);
  /// Leans the wheel by `degrees` of camber (positive: top outward) and changes its grip to match; non-finite
  /// values are refused.
  void SetCamber(float degrees);
  /// Tunes the suspension from the scene's own: `extraTravel` metres more travel (the spring's rest point
  /// moves with it, and the car's ride height too), and the spring and damper scaled by `springScale`.
  /// The travel never goes below 2 cm; non-finite or non-positive scales are refused.
  void TuneSuspension(float extraTravel, float springScale);
  /// Sizes and colours the tyre and rim models for a wheel style.
  void SetStyle(const CarkitWheelStyle& style);
  /// Sideways grip of a tyre at `camber` degrees, as a share of the upright tyre's: a little negative camber
  /// (top inward) corners better, more of it or any positive camber loses grip.
  static float CamberSidewaysGrip(float camber);
  /// Grip along the rolling direction at `camber` degrees, as a share of the upright tyre's: the leaning
  /// tyre's smaller contact patch drives and brakes less.
  static float CamberForwardGrip(float camber);
  /// The suspension travel and spring the scene gave the wheel collider.
  float sceneTravel() const { return sceneTravel_; }
  float sceneSpring() const { return sceneSpring_; }
  /// Times the behaviour has been re-applied to this wheel.
  int reapplyCount() const { return reapplyCount_; }
  /// The sideways grip the behaviour gave, before any handbrake slide.
  const WheelFrictionCurve& behaviorSideways() const { return sideways_; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  // Writes the behaviour's grip, scaled by camber and the handbrake slide, to the wheel collider.
  void ApplyGrip();

  WheelFrictionCurve forward_;
  WheelFrictionCurve sideways_;
  float sceneTravel_ = 0;
  float sceneSpring_ = 0;
  float sceneDamper_ = 0;
  bool sceneRead_ = false;
  float gripScale_ = 1;
  int reapplyCount_ = 0;
};

}  // namespace vesk
