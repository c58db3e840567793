#include "platform/carkit/carkit_tyre_smoke.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_wheel.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace vesk {

VESK_REGISTER(CarkitTyreSmoke)

void CarkitTyreSmoke::Reflect(TypeBuilder<CarkitTyreSmoke>& t) {
  t.Purpose("Tyre smoke puffs from a sliding wheel, from a fixed pool, in the chosen colour.");
  using C = CarkitTyreSmoke;
  t.Field(VESK_MEMBER(C, color))
      .Field(VESK_MEMBER(C, slipThreshold))
      .Field(VESK_MEMBER(C, puffsPerSecond))
      .Field(VESK_MEMBER(C, puffLifetime))
      .Field(VESK_MEMBER(C, startSize))
      .Field(VESK_MEMBER(C, endSize))
      .Field(VESK_MEMBER(C, riseSpeed))
      .Field(VESK_MEMBER(C, poolSize))
      .Hidden("puffsEmitted", &C::emitted_);
  t.Method(VESK_MEMBER(C, Preview));
}

void CarkitTyreSmoke::Start() {
  car_ = GetComponent<CarkitCar>();
  Scene* scene = gameObject()->scene();
  if (!scene) return;
  // One sphere shared by every puff; the puffs are loose in the scene so they stay where they were left.
  static const std::shared_ptr<Mesh> sphere = Mesh::Primitive("sphere");
  const int count = std::clamp(poolSize, 0, 512);
  pool_.reserve(static_cast<size_t>(count));
  const std::string name = gameObject()->name() + " Smoke";
  for (int i = 0; i < count; ++i) {
    GameObject* go = scene->CreateGameObject(name);
    go->transform()->hideFlags = HideAndDontSave;
    go->transform()->SetLocalScale(Vector3::zero);
    go->AddComponent<MeshFilter>()->sharedMesh = sphere;
    // Made switched on, so each renderer starts now and not when its first puff goes out; the first
    // frame switches them off.
    pool_.push_back(Puff{go, go->AddComponent<MeshRenderer>(), Vector3::zero, 0, false});
  }
  hidePool_ = true;
  owed_.assign(car_ ? car_->wheels.size() : 0, 0.0f);
}

void CarkitTyreSmoke::OnDestroy() {
  for (Puff& p : pool_)
    if (GameObject* go = p.object) Destroy(go);
  pool_.clear();
}

void CarkitTyreSmoke::Preview(float seconds) {
  if (std::isfinite(seconds)) previewLeft_ = std::max(previewLeft_, std::min(seconds, 30.0f));
}

int CarkitTyreSmoke::livePuffs() const {
  return static_cast<int>(std::count_if(pool_.begin(), pool_.end(), [](const Puff& p) { return p.live; }));
}

MeshRenderer* CarkitTyreSmoke::puff(int i) const {
  return i >= 0 && i < static_cast<int>(pool_.size()) ? pool_[static_cast<size_t>(i)].renderer.get()
                                                      : nullptr;
}

void CarkitTyreSmoke::Emit(Vector3 at, Vector3 carVelocity) {
  if (pool_.empty()) return;
  // The next puff in the ring: a free one, or the oldest when all are alive.
  Puff& p = pool_[next_];
  next_ = (next_ + 1) % pool_.size();
  GameObject* go = p.object;
  MeshRenderer* r = p.renderer;
  if (!go || !r) return;
  p.live = true;
  p.age = 0;
  // A puff keeps a little of the car's speed and rises.
  p.velocity = carVelocity * 0.2f + Vector3(0, riseSpeed, 0);
  go->transform()->SetPosition(at);
  go->transform()->SetLocalScale(Vector3::one * startSize);
  r->color = color;
  r->SetEnabled(true);
  ++emitted_;
}

void CarkitTyreSmoke::Update() {
  if (hidePool_) {
    hidePool_ = false;
    for (Puff& p : pool_)
      if (MeshRenderer* r = p.renderer; r && !p.live) r->SetEnabled(false);
  }
  const float dt = Time::deltaTime();
  const float life = std::max(puffLifetime, 0.05f);
  for (Puff& p : pool_) {
    if (!p.live) continue;
    GameObject* go = p.object;
    MeshRenderer* r = p.renderer;
    if (!go || !r) {
      p.live = false;
      continue;
    }
    p.age += dt;
    if (p.age >= life) {
      p.live = false;
      r->SetEnabled(false);
      continue;
    }
    const float t = p.age / life;
    Transform* tr = go->transform();
    tr->SetPosition(tr->position() + p.velocity * dt);
    tr->SetLocalScale(Vector3::one * Mathf::Lerp(startSize, endSize, t));
    Color c = color;
    c.a = color.a * (1.0f - t);
    r->color = c;
  }

  CarkitCar* car = car_;
  if (!car || dt <= 0) return;
  const bool previewing = previewLeft_ > 0;
  previewLeft_ = std::max(0.0f, previewLeft_ - dt);
  const Rigidbody* body = car->rigid();
  const Vector3 carVelocity = body ? body->velocity() : Vector3::zero;
  if (owed_.size() != car->wheels.size()) owed_.assign(car->wheels.size(), 0.0f);
  for (size_t i = 0; i < car->wheels.size(); ++i) {
    const CarkitWheel* w = car->wheels[i].get();
    const WheelCollider* c = w ? w->collider() : nullptr;
    WheelHit hit;
    if (!c || !c->GetGroundHit(hit)) {
      owed_[i] = 0;
      continue;
    }
    const float slip = std::max(std::fabs(hit.forwardSlip), std::fabs(hit.sidewaysSlip));
    // Smoke thickens from the threshold to twice it; the preview smokes the driven wheels at full.
    float amount = slipThreshold > 0 ? Mathf::Clamp01((slip - slipThreshold) / slipThreshold) : 0.0f;
    if (previewing && w->driven) amount = 1;
    if (amount <= 0) {
      owed_[i] = 0;
      continue;
    }
    // Never more puffs in one frame than the pool holds, whatever the rate says.
    owed_[i] =
        std::min(owed_[i] + amount * std::max(puffsPerSecond, 0.0f) * dt, static_cast<float>(pool_.size()));
    while (owed_[i] >= 1.0f) {
      owed_[i] -= 1.0f;
      Emit(hit.point + Vector3(0, startSize * 0.5f, 0), carVelocity);
    }
  }
}

}  // namespace vesk
