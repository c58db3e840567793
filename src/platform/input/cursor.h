#pragma once
// The mouse cursor's lock and visibility, as the game asks for them. The SDL
// device applies them to the window; headless they are only recorded.
#include <cstdint>

namespace vesk {

/// How the cursor is held.
enum class CursorLockMode : uint8_t {
  None,      ///< free
  Locked,    ///< held still in the window; only its motion is reported (mouse look)
  Confined,  ///< kept inside the window
};

class Cursor {
 public:
  /// The lock the game asked for (None at start); written by gameplay through SetLockState.
  static CursorLockMode lockState();
  /// Asks for a lock mode; the SDL device applies it at its next poll.
  static void SetLockState(CursorLockMode mode);
  /// Whether the cursor is drawn (true at start); written by gameplay through SetVisible.
  static bool visible();
  /// Shows or hides the cursor; the SDL device applies it at its next poll.
  static void SetVisible(bool visible);
};

}  // namespace vesk
