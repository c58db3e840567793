// One evaluation of an animator, in the order the frame promises: state
// machines and sampling, clip events by name, the root-motion pass, then the
// IK pass (handlers per layer, then the body, look-at and limb solve).
// Handlers may switch the animator off, change its state or destroy objects;
// every step after a call into game code re-checks that the animator lives.
#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/animation/animator_runtime.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

namespace {
// The object's components whose type has `callback`, as they are now:
// handlers may add or remove components while we call them.
void CollectHandlers(GameObject* go, uint32_t callback, std::vector<Ref<Component>>& out) {
  out.clear();
  for (const auto& c : go->components())
    if (c->GetType().callbacks & callback) out.emplace_back(c.get());
}
}  // namespace

void Animator::Evaluate(float deltaTime) {
  AnimatorRuntime& rt = *rt_;
  rt.EnsureBound();
  if (!rt.SyncController() || !gameObject()) return;
  rt.UpdateLayers(deltaTime);
  rt.ApplyPose();
  Ref<Animator> self(this);
  rt.DispatchEvents();
  if (!self.get() || !isActiveAndEnabled()) return;
  rt.RootMotionPass();
  if (!self.get() || !isActiveAndEnabled()) return;
  rt.IKPass();
}

void AnimatorRuntime::DispatchEvents() {
  if (events.empty()) return;
  std::vector<PendingEvent> due;
  due.swap(events);
  Ref<Animator> self(&owner);
  for (const PendingEvent& e : due) {
    if (!self.get()) return;
    bool received = false;
    std::vector<Ref<Component>> receivers;
    for (const auto& c : owner.gameObject()->components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& ref : receivers) {
      Component* c = ref.get();
      if (!c || !c->GetType().FindMethod(e.function)) continue;
      received = true;
      World::CallByName(*c, e.function, e.argument);
      if (!self.get()) return;
    }
    if (!received)
      WarnOnce("e:" + e.function, "clip event \"" + e.function + "\" has no receiver on the object");
  }
}

void AnimatorRuntime::RootMotionPass() {
  Ref<Animator> self(&owner);
  bool handled = false;
  std::vector<Ref<Component>>& handlers = handlerScratch;
  CollectHandlers(owner.gameObject(), kCbAnimatorMove, handlers);
  for (size_t i = 0; i < handlers.size(); ++i) {
    Component* c = handlers[i].get();
    if (!c) continue;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->isActiveAndEnabled()) continue;
    handled = true;
    b->OnAnimatorMove();
    if (!self.get()) return;
  }
  if (handled || !owner.applyRootMotion) return;
  if (deltaPosition == Vector3::zero && deltaRotation == Quaternion::identity()) return;
  Transform* t = owner.transform();
  Quaternion turned = (t->rotation() * deltaRotation).normalized();
  if (auto* rb = owner.GetComponent<Rigidbody>()) {
    // A body is moved through the physics step, not teleported: a kinematic
    // one follows the clip exactly, a dynamic one gets the clip's speed and
    // keeps falling when the clip does not move it up or down.
    if (rb->isKinematic()) {
      rb->MovePosition(t->position() + deltaPosition);
      rb->MoveRotation(turned);
      return;
    }
    float dt = Time::deltaTime();
    if (dt > 0) {
      Vector3 v = deltaPosition / dt;
      if (deltaPosition.y == 0) v.y = rb->velocity().y;
      rb->SetVelocity(v);
    }
    if (!(deltaRotation == Quaternion::identity())) t->SetRotation(turned);
    return;
  }
  t->SetPositionAndRotation(t->position() + deltaPosition, turned);
}

void AnimatorRuntime::IKPass() {
  if (!human) return;
  // Goals start at the animated pose with no pull; handlers set what they want this pass.
  static constexpr HumanBodyBones kGoalBones[kIKGoalCount] = {
      HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot, HumanBodyBones::LeftHand,
      HumanBodyBones::RightHand};
  for (int g = 0; g < kIKGoalCount; ++g) {
    IKGoalState& goal = goals[static_cast<size_t>(g)];
    Transform* end = Bone(kGoalBones[g]);
    goal.position = end ? end->position() : Vector3();
    goal.rotation = end ? end->rotation() : Quaternion::identity();
    goal.positionWeight = goal.rotationWeight = 0;
    goal.positionSet = goal.rotationSet = false;
  }
  lookWeight = 0;
  lookBody = 0;
  lookHead = 1;
  lookEyes = 0;
  lookClamp = 0.5f;
  bodyPositionSet = bodyRotationSet = false;

  Ref<Animator> self(&owner);
  std::vector<Ref<Component>>& handlers = handlerScratch;
  CollectHandlers(owner.gameObject(), kCbAnimatorIK, handlers);
  if (handlers.empty()) return;

  inIKPass = true;
  for (size_t layer = 0; layer < layers.size(); ++layer) {
    if (!built || layer >= built->layers.size() || !built->layers[layer].ikPass) continue;
    for (size_t i = 0; i < handlers.size(); ++i) {
      auto* b = static_cast<Behaviour*>(handlers[i].get());
      if (!b || !b->isActiveAndEnabled()) continue;
      b->OnAnimatorIK(static_cast<int>(layer));
      if (!self.get()) return;
    }
  }
  inIKPass = false;
  if (!owner.isActiveAndEnabled()) return;
  SolveIK();
  bodyPositionSet = bodyRotationSet = false;
}

void AnimatorRuntime::SolveIK() {
  Transform* root = owner.transform();
  const Quaternion rootRot = root->rotation();
  const Vector3 forward = rootRot * Vector3::forward;

  if (Transform* hips = Bone(HumanBodyBones::Hips)) {
    if (bodyRotationSet) hips->SetRotation(bodyRotation);
    if (bodyPositionSet) hips->SetPosition(bodyPosition);
  }

  if (lookWeight > 0) {
    const float maxAngle = 180.0f * (1.0f - lookClamp);
    LookBone body[3];
    size_t nb = 0;
    for (HumanBodyBones b : {HumanBodyBones::Spine, HumanBodyBones::Chest, HumanBodyBones::UpperChest})
      if (Transform* t = Bone(b)) body[nb++] = LookBone{t, lookAxis[static_cast<size_t>(b)]};
    TurnChainToward(std::span<const LookBone>(body, nb), lookAtPosition, lookWeight * lookBody, forward,
                    maxAngle);
    LookBone head[2];
    size_t nh = 0;
    for (HumanBodyBones b : {HumanBodyBones::Neck, HumanBodyBones::Head})
      if (Transform* t = Bone(b)) head[nh++] = LookBone{t, lookAxis[static_cast<size_t>(b)]};
    TurnChainToward(std::span<const LookBone>(head, nh), lookAtPosition, lookWeight * lookHead, forward,
                    maxAngle);
  }

  struct Limb {
    AvatarIKGoal goal;
    HumanBodyBones upper, mid, end;
    bool leg;
  };
  static constexpr Limb kLimbs[] = {
      {AvatarIKGoal::LeftFoot, HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg,
       HumanBodyBones::LeftFoot, true},
      {AvatarIKGoal::RightFoot, HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg,
       HumanBodyBones::RightFoot, true},
      {AvatarIKGoal::LeftHand, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,
       HumanBodyBones::LeftHand, false},
      {AvatarIKGoal::RightHand, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
       HumanBodyBones::RightHand, false},
  };
  for (const Limb& limb : kLimbs) {
    const IKGoalState& g = goals[static_cast<size_t>(limb.goal)];
    if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
    Transform* upper = Bone(limb.upper);
    Transform* mid = Bone(limb.mid);
    Transform* end = Bone(limb.end);
    if (!upper || !mid || !end) continue;  // a bone destroyed since binding
    if (g.positionWeight > 0) {
      const Vector3 target = Vector3::Lerp(end->position(), g.position, g.positionWeight);
      // Knees bend forward, elbows back, when the animated limb is straight.
      SolveTwoBoneIK(*upper, *mid, *end, target, limb.leg ? forward : -forward);
    }
    if (g.rotationWeight > 0)
      end->SetRotation(Quaternion::Slerp(end->rotation(), g.rotation, g.rotationWeight));
  }
}

}  // namespace vesk
