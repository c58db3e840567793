#pragma once
// What gameplay reads input through: virtual buttons and axes by name, single
// keys, the mouse and the touches of the current frame. Values come from the
// current world's input step (frame step 4) and hold for the whole frame.
// Outside a world everything reads 0/false.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/input/pointer_event.h"
#include "platform/input/touch.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace vesk {

/// A virtual button or axis name resolved once, for code that reads it every frame: reads
/// through it find the binding by index instead of by name. Make one per name and keep it
/// (`static const InputName kJump("Jump");`); any number of handles may share a name.
class InputName {
 public:
  explicit InputName(std::string_view name);
  const std::string& name() const;
  /// Index of the name among every name ever resolved in this run.
  int id() const { return id_; }

 private:
  int id_;
};

class Input {
 public:
  /// Virtual button `name` is held. An unknown name logs an error once and reads false.
  static bool GetButton(std::string_view name);
  /// Virtual button `name` went down this frame (true for exactly one frame, Update and the
  /// next frame's fixed steps alike).
  static bool GetButtonDown(std::string_view name);
  /// Virtual button `name` came up this frame.
  static bool GetButtonUp(std::string_view name);
  /// Smoothed virtual axis, −1..1 for keys and pads; mouse axes are motion × sensitivity.
  static float GetAxis(std::string_view name);
  /// Unsmoothed virtual axis: −1, 0 or 1 for keys.
  static float GetAxisRaw(std::string_view name);
  /// The same reads through a resolved name.
  static bool GetButton(const InputName& name);
  static bool GetButtonDown(const InputName& name);
  static bool GetButtonUp(const InputName& name);
  static float GetAxis(const InputName& name);
  static float GetAxisRaw(const InputName& name);

  /// Key, mouse button or game-pad button held.
  static bool GetKey(KeyCode key);
  /// Went down this frame.
  static bool GetKeyDown(KeyCode key);
  /// Came up this frame.
  static bool GetKeyUp(KeyCode key);
  /// Key held, by name ("Escape", "P", "1", "LeftShift"); an unknown name logs once and reads false.
  static bool GetKey(std::string_view keyName);
  /// Key went down this frame, by name; unknown names as GetKey.
  static bool GetKeyDown(std::string_view keyName);
  /// Key came up this frame, by name; unknown names as GetKey.
  static bool GetKeyUp(std::string_view keyName);

  /// Mouse button held (0 left, 1 right, 2 middle).
  static bool GetMouseButton(int button);
  /// Mouse button went down this frame.
  static bool GetMouseButtonDown(int button);
  /// Mouse button came up this frame.
  static bool GetMouseButtonUp(int button);
  /// Mouse position in pixels, origin bottom-left, z = 0.
  static Vector3 mousePosition();
  /// Wheel motion this frame in notches (y away from the user).
  static Vector2 mouseScrollDelta();
  /// The window lost the focus or the page was hidden since the previous frame.
  static bool focusLost();
  /// Any key, mouse button or game-pad button held.
  static bool anyKey();
  /// Any key, mouse button or game-pad button went down this frame.
  static bool anyKeyDown();

  /// Number of fingers on the screen this frame.
  static int touchCount();
  /// Touch `index` of this frame (0..touchCount−1); out of range logs an error and gives a default touch.
  static Touch GetTouch(int index);
  /// This frame's touches.
  static const std::vector<Touch>& touches();
  /// This frame's pointer transitions, for the UI layer (fingers by id, left mouse button as −1).
  static const std::vector<PointerEvent>& pointerEvents();

  /// Whether the left mouse button acts as finger 0 (phone mode on a desktop).
  static bool simulateTouchesWithMouse();
  /// Turns mouse-as-finger on or off from the next frame's input step.
  static void SetSimulateTouchesWithMouse(bool on);
  /// Shakes the game pads by `strength` 0..1 for `seconds` (shots, punches, crashes, landings), unless the
  /// player turned rumble off.
  static void Rumble(float strength, float seconds);
  /// Drops every smoothed axis to 0 at once.
  static void ResetInputAxes();
};

}  // namespace vesk
