/*
 * Writes a colour to a stream as text, red as RGBA(1, 0, 0, 1).
 */
#include "platform/math/color.h"

#include <ostream>

namespace vesk {

std::ostream& operator<<(std::ostream& os, Color c) {
  return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace vesk
