#pragma once
// Phone mode as the platform switches it on: `vesk play --mobile`, `vesk run
// --mobile`, and the web build when the browser's primary pointer is a touch
// screen. Every scene the world loads while it is on comes up with its HUD's
// IsMobile set before any component starts, so the camera rig's copy, the
// "Touch" look area and the input facade agree from the first frame. Without
// it the scenes keep their own IsMobile.
#include "platform/core/world.h"

namespace vesk {

class Scene;

class PhoneMode {
 public:
  /// On: from now until this object goes, for `world`'s scene loads. Off: changes nothing.
  PhoneMode(World& world, bool on);
  ~PhoneMode();
  PhoneMode(const PhoneMode&) = delete;
  PhoneMode& operator=(const PhoneMode&) = delete;

  bool on() const { return listener_ != 0; }

  /// Sets IsMobile on every HUD component of `scene` (also on inactive objects).
  static void Apply(Scene& scene);
  /// Whether the scene's HUD (the first object carrying one) is in phone mode now: the mouse
  /// then acts as a finger.
  static bool SceneIsMobile(const Scene& scene);

 private:
  World& world_;
  int listener_ = 0;
};

}  // namespace vesk
