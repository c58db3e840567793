/*
 * Maps a touch phase to its text name; a value outside the four enumerators also yields "Began".
 */
#include "platform/input/touch.h"

namespace vesk {

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
  }
  return "Began";
}

}  // namespace vesk
