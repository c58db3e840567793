#include "platform/render/pose_history.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace vesk {
namespace {
bool g_recording = false;

// After physics, so the poses are those the step ends with.
const bool kRegistered = [] {
  SubsystemRegistry::Register(900, [] { return std::make_unique<PoseHistory>(); });
  return true;
}();

bool Same(Vector3 a, Vector3 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Same(Quaternion a, Quaternion b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}  // namespace

PoseHistory* PoseHistory::Get() {
  World* w = World::Current();
  return w ? w->GetSubsystem<PoseHistory>() : nullptr;
}
void PoseHistory::SetRecording(bool on) {
  g_recording = on;
}
bool PoseHistory::recording() {
  return g_recording;
}

float PoseHistory::alpha() const {
  return world().fixedStepProgress();
}

void PoseHistory::PhysicsStep(float) {
  (void)kRegistered;
  if (!g_recording) return;
  ++step_;
  for (const auto& go : world().activeScene().objects()) {
    if (!go->activeInHierarchy()) continue;
    const Transform* t = go->transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    auto [it, fresh] = entries_.try_emplace(t->GetInstanceID());
    Entry& e = it->second;
    // An object not seen last step (new, or back from inactive) starts at rest.
    if (fresh || e.step + 1 != step_) {
      e.previousPosition = p;
      e.previousRotation = q;
    } else {
      e.previousPosition = e.position;
      e.previousRotation = e.rotation;
    }
    e.position = p;
    e.rotation = q;
    e.step = step_;
  }
  // Forget objects gone for a while (destroyed or long inactive).
  if (step_ % 256 == 0)
    std::erase_if(entries_, [this](const auto& kv) { return kv.second.step + 256 < step_; });
}

void PoseHistory::SceneUnloading(Scene&) {
  entries_.clear();
}

void PoseHistory::DrawPose(const Transform& t, Vector3& position, Quaternion& rotation) const {
  position = t.position();
  rotation = t.rotation();
  if (!g_recording || entries_.empty()) return;
  const float a = alpha();
  for (const Transform* n = &t; n; n = n->parent()) {
    auto it = entries_.find(n->GetInstanceID());
    if (it == entries_.end() || it->second.step != step_) continue;
    const Entry& e = it->second;
    Vector3 now = n->position();
    Quaternion nowRot = n->rotation();
    bool posFixed = Same(now, e.position) && !Same(e.position, e.previousPosition) &&
                    Vector3::Distance(e.position, e.previousPosition) <= teleportDistance;
    bool rotFixed = Same(nowRot, e.rotation) && !Same(e.rotation, e.previousRotation);
    if (!posFixed && !rotFixed) {
      // Still where the last step left it: nothing moved it in the steps, so nothing above
      // it did either (its own pose would show it).
      if (Same(now, e.position) && Same(nowRot, e.rotation)) return;
      continue;  // moved since the step (by Update or LateUpdate): look further up
    }
    Vector3 drawnPos = posFixed ? Vector3::LerpUnclamped(e.previousPosition, e.position, a) : now;
    Quaternion drawnRot = rotFixed ? Quaternion::Slerp(e.previousRotation, e.rotation, a) : nowRot;
    // The object keeps its place relative to the interpolated one.
    Quaternion turn = drawnRot * Quaternion::Inverse(nowRot);
    position = drawnPos + turn * (position - now);
    rotation = turn * rotation;
    return;
  }
}

}  // namespace vesk
