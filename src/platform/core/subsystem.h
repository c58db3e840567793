#pragma once
// Engine modules (input, physics, animation, UI, audio) plug into the frame
// through a Subsystem: each World makes one of every registered kind and
// calls them at their places in the frame (docs/frame.md).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vesk {

class World;
class Scene;
class Component;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  World& world() const { return *world_; }

  /// Step 3, after every FixedUpdate: animators in physics mode.
  virtual void FixedAnimate(float /*dt*/) {}
  /// Step 3: one physics step of dt, then its trigger and contact callbacks.
  virtual void PhysicsStep(float /*dt*/) {}
  /// Step 4: devices polled, this frame's edges computed.
  virtual void PollInput(float /*unscaledDt*/) {}
  /// Step 5: pointer events delivered to UI elements.
  virtual void DeliverUI() {}
  /// Step 8: animators in normal mode.
  virtual void Animate(float /*dt*/) {}
  /// Step 10 (window front end).
  virtual void Render() {}
  /// Step 11, before deferred destroys.
  virtual void EndOfFrame() {}
  /// A component is about to be freed (drop any pointer to it).
  virtual void ComponentDestroyed(Component& /*c*/) {}
  /// The world was paused (true) or resumed (false).
  virtual void PauseChanged(bool /*paused*/) {}
  /// The running scene is about to be unloaded.
  virtual void SceneUnloading(Scene& /*scene*/) {}
  /// A batch of objects woken or put to sleep together (a scene going live, an object tree
  /// switched on or off) has ended: work each of its components would have redone (a rigid
  /// body's shape, once per collider) is done now, once.
  virtual void AwakeningEnded() {}

 private:
  friend class World;
  World* world_ = nullptr;
};

class SubsystemRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Subsystem>()>;
  /// Subsystems are made and called in ascending `order`.
  static void Register(int order, Factory factory);
  static std::vector<std::pair<int, Factory>>& All();
};

}  // namespace vesk
