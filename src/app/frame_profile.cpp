/*
 * Times physics and animation by bracketing them with tiny subsystems: one notes the clock just
 * before the module, its partner adds the elapsed time just after. All of them write to one shared
 * split, which Take hands over and clears. The bracketing relies on subsystems running in
 * ascending order.
 */
#include "app/frame_profile.h"

#include <chrono>
#include <memory>

#include "platform/animation/animation_subsystem.h"
#include "platform/core/subsystem.h"

namespace vesk {
namespace {
using Clock = std::chrono::steady_clock;
bool g_on = false;
FrameSplit g_split;
Clock::time_point g_physicsStart, g_animationStart;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Physics is the subsystem of order 100, animation AnimationSubsystem::kOrder.
class Before : public Subsystem {
 public:
  explicit Before(bool physics) : physics_(physics) {}
  void FixedAnimate(float) override {
    if (g_on && !physics_) g_animationStart = Clock::now();
  }
  void PhysicsStep(float) override {
    if (g_on && physics_) g_physicsStart = Clock::now();
  }
  void Animate(float) override {
    if (g_on && !physics_) g_animationStart = Clock::now();
  }

 private:
  // Both pairs override the same hooks, so this flag picks the ones an instance reacts to.
  bool physics_;
};
class After : public Subsystem {
 public:
  explicit After(bool physics) : physics_(physics) {}
  void FixedAnimate(float) override {
    // Added rather than assigned: fixed animation and per-frame animation share one total, and a
    // hook may run several times between two calls of Take.
    if (g_on && !physics_) g_split.animationMs += Ms(g_animationStart);
  }
  void PhysicsStep(float) override {
    if (g_on && physics_) g_split.physicsMs += Ms(g_physicsStart);
  }
  void Animate(float) override {
    if (g_on && !physics_) g_split.animationMs += Ms(g_animationStart);
  }

 private:
  bool physics_;
};

// Each pair sits one order either side of its module, as 99 and 101 around 100.
const bool kRegistered = [] {
  SubsystemRegistry::Register(99, [] { return std::make_unique<Before>(true); });
  SubsystemRegistry::Register(101, [] { return std::make_unique<After>(true); });
  SubsystemRegistry::Register(AnimationSubsystem::kOrder - 1, [] { return std::make_unique<Before>(false); });
  SubsystemRegistry::Register(AnimationSubsystem::kOrder + 1, [] { return std::make_unique<After>(false); });
  return true;
}();
}  // namespace

void FrameProfile::SetEnabled(bool on) {
  (void)kRegistered;
  g_on = on;
}

FrameSplit FrameProfile::Take() {
  FrameSplit s = g_split;
  g_split = {};
  return s;
}

}  // namespace vesk
