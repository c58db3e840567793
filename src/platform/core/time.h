#pragma once
// Game time of the running world (scaled and unscaled), read anywhere.
namespace vesk {

class Time {
 public:
  /// Seconds of scaled time this frame; inside a fixed step it reads fixedDeltaTime.
  static float deltaTime();
  static float unscaledDeltaTime();
  /// Seconds per physics step (0.02 by default); changes take effect at once.
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  /// 1 is normal speed, 0 freezes scaled time; negative values are refused.
  static void SetTimeScale(float scale);
  /// Scaled seconds since the start (inside a fixed step: the step's time).
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float fixedTime();
  static int frameCount();
  /// Largest frame delta a single frame takes (default 1/3 s).
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static bool inFixedTimeStep();
};

}  // namespace vesk
