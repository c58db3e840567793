// Time: the current world's clock, read and set by gameplay code.
#include "platform/core/time.h"

#include <cmath>
#include <string>

#include "platform/core/limits.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace vesk {

// Time reads the current world's clock (a resting one when no world runs).
World::TimeState& World::CurrentTime() {
  // One object serves every call made with no world, and since a reference is returned, settings
  // written then land here and last between calls.
  static TimeState resting;
  World* w = Current();
  return w ? w->time_ : resting;
}

// Inside a fixed step this gives the step's length, so code that moves by deltaTime works in
// either phase.
float Time::deltaTime() {
  return World::CurrentTime().inFixedStep ? World::CurrentTime().fixedDeltaTime
                                          : World::CurrentTime().deltaTime;
}
float Time::unscaledDeltaTime() {
  return World::CurrentTime().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return World::CurrentTime().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
  std::string error;
  // The check fills error when it refuses; the early return then leaves the previous step length
  // in force.
  if (!CheckFixedDeltaTime(static_cast<double>(seconds), error)) {
    Log::Error(error);
    return;
  }
  World::CurrentTime().fixedDeltaTime = seconds;
}
float Time::timeScale() {
  return World::CurrentTime().timeScale;
}
void Time::SetTimeScale(float scale) {
  std::string error;
  if (!CheckTimeScale(static_cast<double>(scale), error)) {
    Log::Error(error);
    return;
  }
  World::CurrentTime().timeScale = scale;
}
float Time::time() {
  // Narrowing to float costs precision as time grows: near 100000 s neighbouring floats are about
  // 0.008 s apart. timeAsDouble picks the same clock without the cast.
  return static_cast<float>(World::CurrentTime().inFixedStep ? World::CurrentTime().fixedTime
                                                             : World::CurrentTime().time);
}
double Time::timeAsDouble() {
  return World::CurrentTime().inFixedStep ? World::CurrentTime().fixedTime : World::CurrentTime().time;
}
float Time::unscaledTime() {
  return static_cast<float>(World::CurrentTime().unscaledTime);
}
float Time::fixedTime() {
  return static_cast<float>(World::CurrentTime().fixedTime);
}
int Time::frameCount() {
  return World::CurrentTime().frameCount;
}
float Time::maximumDeltaTime() {
  return World::CurrentTime().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
  // Zero, negative, infinite and NaN values are dropped without a log line, and the old limit
  // stays.
  if (seconds > 0 && std::isfinite(seconds)) World::CurrentTime().maximumDeltaTime = seconds;
}
bool Time::inFixedTimeStep() {
  return World::CurrentTime().inFixedStep;
}

}  // namespace vesk
