#pragma once
// The names the character's animator controller shares with the code: every
// controller used on the player must define these parameters, and layer 1 is
// the armed upper-body layer.
#include <string_view>

namespace vesk {

struct ThirdPersonAnimation {
  /// Float: eased toward VelocityMultiplier × 3 × VerticalY while armed (strafing forward).
  static constexpr std::string_view vertical = "vertical";
  /// Float: eased toward VelocityMultiplier × 3 × HorizontalX while armed (strafing sideways).
  static constexpr std::string_view horizontal = "horizontal";
  /// Float: VelocityMultiplier while unarmed on foot (idle / walk / run blend).
  static constexpr std::string_view velocity = "velocity";
  /// Bool: IsArmed.
  static constexpr std::string_view armed = "armed";
  /// Float: BodyRotation (sideways lean); 0 while driving.
  static constexpr std::string_view bodyrotation = "bodyrotation";
  /// Bool: IsCrouched; false while driving.
  static constexpr std::string_view crouched = "crouched";
  /// Bool: IsGrounded; true while driving.
  static constexpr std::string_view isgrounded = "isgrounded";
  /// Bool: IsJumping.
  static constexpr std::string_view jumping = "jumping";
  /// Bool: run input held; false while driving.
  static constexpr std::string_view running = "running";
  /// Bool: IsDriving.
  static constexpr std::string_view driving = "driving";
  /// Trigger: fired once at death.
  static constexpr std::string_view die = "die";
  /// Trigger: a roll was requested.
  static constexpr std::string_view roll = "roll";
  /// Trigger: a reload started.
  static constexpr std::string_view reload = "reload";
  /// Trigger: a punch started.
  static constexpr std::string_view punch = "punch";
  /// Trigger: a bolt-action weapon has fired.
  static constexpr std::string_view pullbolt = "pullbolt";
  /// Index of the armed upper-body layer; its weight is IsArmedWeight, 0 while locked.
  static constexpr int ArmedLayer = 1;
};

}  // namespace vesk
