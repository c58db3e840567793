/*
 * Checks a requested fixed step or time scale against its limit and words the refusal, leaving
 * `error` untouched when the value passes.
 */
#include "platform/core/limits.h"

#include <cmath>
#include <cstdio>

namespace vesk {
namespace {
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

bool CheckFixedDeltaTime(double seconds, std::string& error) {
  // The isfinite test is what refuses infinity, which would clear the lower bound. The float limit
  // widens to just under 0.0001, so a double 0.0001 passes.
  if (std::isfinite(seconds) && seconds >= static_cast<double>(kShortestFixedDeltaTime)) return true;
  error = "Time.fixedDeltaTime must be a number of seconds of at least " +
          Number(static_cast<double>(kShortestFixedDeltaTime)) + " (got " + Number(seconds) + ")";
  return false;
}

bool CheckTimeScale(double scale, std::string& error) {
  if (std::isfinite(scale) && scale >= 0 && scale <= static_cast<double>(kLargestTimeScale)) return true;
  error = "Time.timeScale must be from 0 to " + Number(static_cast<double>(kLargestTimeScale)) + " (got " +
          Number(scale) + ")";
  return false;
}

}  // namespace vesk
