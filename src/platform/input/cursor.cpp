#include "platform/input/cursor.h"

namespace vesk {
namespace {
// One pointer per process, like the mouse it stands for.
CursorLockMode g_lock = CursorLockMode::None;
bool g_visible = true;
}  // namespace

CursorLockMode Cursor::lockState() {
  return g_lock;
}
void Cursor::SetLockState(CursorLockMode mode) {
  g_lock = mode;
}
bool Cursor::visible() {
  return g_visible;
}
void Cursor::SetVisible(bool visible) {
  g_visible = visible;
}

}  // namespace vesk
