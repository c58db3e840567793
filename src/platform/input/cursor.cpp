/*
 * Keeps the requested lock mode and visibility in one record fetched from the current engine
 * context; the setters only store a value and the getters return the stored one.
 */
#include "platform/input/cursor.h"

#include "platform/core/engine_context.h"

namespace vesk {
namespace {
struct CursorState {
  CursorLockMode lock = CursorLockMode::None;
  bool visible = true;
};
CursorState& S() {
  return EngineContext::Current().Get<CursorState>();
}
}  // namespace

CursorLockMode Cursor::lockState() {
  return S().lock;
}
void Cursor::SetLockState(CursorLockMode mode) {
  S().lock = mode;
}
bool Cursor::visible() {
  return S().visible;
}
void Cursor::SetVisible(bool visible) {
  S().visible = visible;
}

}  // namespace vesk
