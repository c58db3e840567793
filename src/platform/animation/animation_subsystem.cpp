/*
 * Walks the switched-on animators in creation order, in one pass for physics mode and another for
 * the other modes. Add, Remove and SceneUnloading edit the list and mark it dirty; Compact drops
 * the holes and restores the order around each walk, so an Evaluate may switch animators on or off
 * without shifting the entries still to be visited.
 */
#include "platform/animation/animation_subsystem.h"

#include <algorithm>
#include <memory>

#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace vesk {

namespace {
[[maybe_unused]] const bool kRegistered = [] {
  SubsystemRegistry::Register(AnimationSubsystem::kOrder,
                              [] { return std::make_unique<AnimationSubsystem>(); });
  return true;
}();
}  // namespace

void AnimationSubsystem::Add(Animator* animator) {
  // A second Add of the same animator is ignored, so it is evaluated once per pass.
  if (!animator || std::find(animators_.begin(), animators_.end(), animator) != animators_.end()) return;
  animators_.push_back(animator);
  dirty_ = true;
}

void AnimationSubsystem::Remove(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  // While the list is being walked, leave a hole and close it afterwards.
  *it = nullptr;
  dirty_ = true;
}

void AnimationSubsystem::ComponentDestroyed(Component& c) {
  if (c.GetType().IsA(Animator::StaticType())) Remove(static_cast<Animator*>(&c));
}

void AnimationSubsystem::SceneUnloading(Scene& scene) {
  for (Animator*& a : animators_)
    if (a && a->gameObject() && a->gameObject()->scene() == &scene) a = nullptr;
  dirty_ = true;
  // Erasing during a walk would shift entries under Run's index; Run compacts at its end instead.
  if (!running_) Compact();
}

void AnimationSubsystem::Compact() {
  if (!dirty_) return;
  // Holes go before the sort, because the comparison dereferences both pointers.
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
  std::stable_sort(animators_.begin(), animators_.end(), [](const Animator* a, const Animator* b) {
    return a->creationIndex() < b->creationIndex();
  });
  dirty_ = false;
}

void AnimationSubsystem::Run(bool physicsStep, float dt, float unscaledDt) {
  Compact();
  running_ = true;
  // Animators switched on during the walk wait for the next pass.
  const size_t count = animators_.size();
  // Indexed rather than iterated, since an Add from inside Evaluate may reallocate the vector.
  for (size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    const bool physics = a->updateMode == AnimatorUpdateMode::AnimatePhysics;
    if (physics != physicsStep) continue;
    a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt);
  }
  running_ = false;
  Compact();
}

void AnimationSubsystem::FixedAnimate(float dt) {
  Run(true, dt, dt);
}

void AnimationSubsystem::Animate(float dt) {
  Run(false, dt, world().unscaledDeltaTime());
}

}  // namespace vesk
