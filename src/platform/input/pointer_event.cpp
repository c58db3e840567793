/*
 * Gives each pointer phase its fixed text; values outside the enum read as "Down".
 */
#include "platform/input/pointer_event.h"

namespace vesk {

const char* PointerPhaseName(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down:
      return "Down";
    case PointerPhase::Move:
      return "Move";
    case PointerPhase::Up:
      return "Up";
  }
  return "Down";
}

}  // namespace vesk
