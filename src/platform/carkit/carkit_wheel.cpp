#include "platform/carkit/carkit_wheel.h"

#include <algorithm>
#include <cmath>

#include "platform/carkit/carkit_settings.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/physics/wheel_collider.h"

namespace vesk {

VESK_REGISTER(CarkitWheel)

void CarkitWheel::Reflect(TypeBuilder<CarkitWheel>& t) {
  t.Field(VESK_MEMBER(CarkitWheel, front))
      .Field(VESK_MEMBER(CarkitWheel, driven))
      .Field(VESK_MEMBER(CarkitWheel, handbrake))
      .Field(VESK_MEMBER(CarkitWheel, camber))
      .Field(VESK_MEMBER(CarkitWheel, model))
      .Hidden("reapplyCount", &CarkitWheel::reapplyCount_);
}

WheelCollider* CarkitWheel::collider() const {
  return GetComponent<WheelCollider>();
}

void CarkitWheel::Awake() {
  if (WheelCollider* w = collider()) sideways_ = w->sidewaysFriction();
}

void CarkitWheel::LateUpdate() {
  Transform* shown = model;
  WheelCollider* w = collider();
  if (!shown || !w) return;
  Vector3 position;
  Quaternion rotation;
  w->GetWorldPose(position, rotation);
  // The wheel's outer side is away from the car's middle: lean the top that way.
  const float side = transform()->localPosition().x < 0 ? -1.0f : 1.0f;
  shown->SetPositionAndRotation(position, rotation * Quaternion::AngleAxis(-camber * side, Vector3::forward));
}

void CarkitWheel::ReapplyBehavior() {
  ++reapplyCount_;
  WheelCollider* w = collider();
  if (!w) return;
  const CarkitSettings* settings = CarkitSettings::Instance();
  const CarkitBehavior& b =
      settings ? settings->selectedBehavior() : CarkitSettings::Behavior(CarkitBehaviorType::Simulator);
  w->SetForwardFriction(front ? b.frontForward : b.rearForward);
  sideways_ = front ? b.frontSideways : b.rearSideways;
  WheelFrictionCurve c = sideways_;
  c.stiffness *= gripScale_;
  w->SetSidewaysFriction(c);
}

void CarkitWheel::SetSidewaysGripScale(float scale) {
  if (!std::isfinite(scale)) return;
  scale = std::clamp(scale, 0.0f, 1.0f);
  if (scale == gripScale_) return;
  gripScale_ = scale;
  if (WheelCollider* w = collider()) {
    WheelFrictionCurve c = sideways_;
    c.stiffness *= gripScale_;
    w->SetSidewaysFriction(c);
  }
}

}  // namespace vesk
