#pragma once
// The animation subsystem: evaluates every active animator at its place in
// the frame (after Update for normal mode, inside each fixed step for
// physics mode), in creation order.
#include <vector>

#include "platform/core/subsystem.h"

namespace vesk {

class Animator;

class AnimationSubsystem : public Subsystem {
 public:
  /// Place of the subsystem among the others (SubsystemRegistry order).
  static constexpr int kOrder = 200;

  /// Evaluates the animators in physics mode by the fixed step `dt` (seconds).
  void FixedAnimate(float dt) override;
  /// Evaluates the animators in normal mode by the frame's `dt` (unscaled-time ones by the unscaled delta).
  void Animate(float dt) override;
  /// Forgets an animator being freed.
  void ComponentDestroyed(Component& c) override;
  /// Forgets the animators of a scene being unloaded.
  void SceneUnloading(Scene& scene) override;

  /// Starts evaluating an animator (its OnEnable).
  void Add(Animator* animator);
  /// Stops evaluating an animator (its OnDisable or destruction).
  void Remove(Animator* animator);
  /// Animators evaluated, in creation order.
  const std::vector<Animator*>& animators() const { return animators_; }

 private:
  void Run(bool physicsStep, float dt, float unscaledDt);
  void Compact();

  std::vector<Animator*> animators_;
  bool dirty_ = false;
  bool running_ = false;
};

}  // namespace vesk
