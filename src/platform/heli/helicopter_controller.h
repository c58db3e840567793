#pragma once
// The helicopter's flight: a dynamic rigid body flown by forces and torques.
// The collective lifts along the rotor's axis (with a hover assist that holds
// the height when the collective is let go and softens the last metres of a
// landing), the cyclic tilts the helicopter toward where it should fly, and
// the tail rotor turns it. Controls come from virtual axes (keyboard, pad) and
// from on-screen controls. While the component is disabled no control force
// acts; the body falls and rests like any other. The on-ground flag is true
// while the body touches another collider.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace vesk {

class Collider;
class Rigidbody;

/// The four controls of the helicopter.
enum class HeliControl : int { Collective = 0, Pitch = 1, Roll = 2, Yaw = 3 };

class HelicopterController : public Behaviour {
  VESK_COMPONENT(HelicopterController, Behaviour)

 public:
  /// Registers the tuning fields and the flight state.
  static void Reflect(TypeBuilder<HelicopterController>& t);

  // ---- controls (virtual axes; each reads −1..1) ----
  /// Up (+) and down (−); scene data.
  std::string CollectiveAxis = "HeliCollective";
  /// Nose down to fly forward (+), up to fly back (−); scene data.
  std::string PitchAxis = "Vertical";
  /// Bank right (+) or left (−); scene data.
  std::string RollAxis = "Horizontal";
  /// Turn right (+) or left (−); scene data.
  std::string YawAxis = "HeliYaw";

  // ---- flight ----
  /// Vertical speed at full collective, m/s; scene data.
  float MaxClimbRate = 6;
  /// How fast the vertical speed follows the collective, per second; scene data.
  float VerticalResponse = 2.5f;
  /// Hold the height when the collective is let go, and cushion the last metres of a descent; scene data.
  bool HoverAssist = true;
  /// Height above ground below which a descent slows down, metres; scene data.
  float CushionHeight = 4;
  /// How far the skids reach below the body's origin, metres (the cushion measures from them); scene data.
  float SkidHeight = 0;
  /// Largest tilt the cyclic asks for, degrees; scene data.
  float MaxTilt = 20;
  /// Stiffness and damping of the tilt, per second squared and per second; scene data.
  float TiltStiffness = 30;
  float TiltDamping = 9;
  /// Turn rate at full yaw, degrees per second; scene data.
  float YawRate = 70;
  /// Layers the cushion's ground probe sees; scene data.
  int GroundMask = ~0;

  /// The body touches another collider.
  bool IsOnGround() const;
  /// The value an on-screen control holds (−1..1), added to the virtual axis of that control.
  void SetTouchInput(HeliControl control, float value);
  /// This frame's control value: virtual axis plus on-screen control, clamped to −1..1.
  float ControlValue(HeliControl control) const;
  /// The height the hover assist holds, metres.
  float holdHeight() const { return holdHeight_; }

 protected:
  /// Notes where the scene put it, for the play tally's climb.
  void Awake() override;
  /// Taking the controls: a boarding.
  void OnEnable() override;
  /// The play tally's climb and time in the air.
  void LateUpdate() override;
  /// Lift, tilt and turn for this physics step.
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;

 private:
  float TargetVerticalSpeed(float collective, float y, Rigidbody& body);

  float touch_[4] = {0, 0, 0, 0};
  float holdHeight_ = 0;
  bool holding_ = false;
  std::vector<Ref<Collider>> touching_;
  float startHeight_ = 0;
};

}  // namespace vesk

VESK_ENUM(vesk::HeliControl, "Collective", "Pitch", "Roll", "Yaw")
