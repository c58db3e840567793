#pragma once
// One wheel of a package car: the engine's wheel collider on the same object,
// told by the car how much drive, brake and steer it gets, and taking its tyre
// grip from the package's current behaviour when told to re-apply it. A
// wheel's handbrake slide loosens its sideways grip on top of the behaviour.
#include "platform/core/component.h"
#include "platform/physics/wheel_friction_curve.h"

namespace vesk {

class WheelCollider;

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
  /// The visible tyre, posed each frame where the wheel collider has the wheel (travel, steer, spin, camber);
  /// scene data.
  Ref<Transform> model;

  /// The engine wheel on this object, or null.
  WheelCollider* collider() const;
  /// Takes the tyre grip of the package's current behaviour (the settings object; Simulator without one).
  void ReapplyBehavior();
  /// Sideways grip as a share of the behaviour's (1 = as set, lower while the handbrake slides it).
  void SetSidewaysGripScale(float scale);
  /// Times the behaviour has been re-applied to this wheel.
  int reapplyCount() const { return reapplyCount_; }
  /// The sideways grip the behaviour gave, before any handbrake slide.
  const WheelFrictionCurve& behaviorSideways() const { return sideways_; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  WheelFrictionCurve sideways_;
  float gripScale_ = 1;
  int reapplyCount_ = 0;
};

}  // namespace vesk
