#pragma once
// One play as the null backend records it, for tests and the `vesk run` trace.
#include <string>

namespace vesk {

struct AudioPlayRecord {
  /// Asset path of the clip ("sounds/shot.wav"), or its name for clips made in code.
  std::string clip;
  /// Pitch factor at the moment of the play.
  float pitch = 1.0f;
  /// Gain at the moment of the play (source volume × one-shot scale).
  float volume = 1.0f;
  /// Game time of the play, seconds (scaled).
  double time = 0;
  /// Name of the object whose source played it.
  std::string source;
  /// PlayOneShot (true) or Play (false).
  bool oneShot = false;
  bool loop = false;
  /// The lowest and highest pitch the voice played at while it lived (a loop's engine pitch rising
  /// with speed), from the play and every change after it.
  float lowestPitch = 1.0f;
  float highestPitch = 1.0f;
  /// The highest gain the voice played at while it lived (a loop that starts silent and swells).
  float loudest = 1.0f;
};

}  // namespace vesk
