#include "platform/carkit/carkit_wheel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/carkit/carkit_customisation.h"
#include "platform/carkit/carkit_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/renderer.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace vesk {

VESK_REGISTER(CarkitWheel)

void CarkitWheel::Reflect(TypeBuilder<CarkitWheel>& t) {
  t.Purpose("One wheel of the car package's car: suspension, grip, camber and its drawn pose.");
  t.Field(VESK_MEMBER(CarkitWheel, front))
      .Field(VESK_MEMBER(CarkitWheel, driven))
      .Field(VESK_MEMBER(CarkitWheel, handbrake))
      .Field(VESK_MEMBER(CarkitWheel, camber))
      .Field(VESK_MEMBER(CarkitWheel, model))
      .Field(VESK_MEMBER(CarkitWheel, tyre))
      .Field(VESK_MEMBER(CarkitWheel, rim))
      .Hidden("reapplyCount", &CarkitWheel::reapplyCount_);
}

WheelCollider* CarkitWheel::collider() const {
  return GetComponent<WheelCollider>();
}

void CarkitWheel::Awake() {
  WheelCollider* w = collider();
  if (!w) return;
  forward_ = w->forwardFriction();
  sideways_ = w->sidewaysFriction();
  sceneTravel_ = w->suspensionDistance();
  sceneSpring_ = w->suspensionSpring().spring;
  sceneDamper_ = w->suspensionSpring().damper;
  sceneRead_ = true;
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
  forward_ = front ? b.frontForward : b.rearForward;
  sideways_ = front ? b.frontSideways : b.rearSideways;
  ApplyGrip();
}

void CarkitWheel::ApplyGrip() {
  WheelCollider* w = collider();
  if (!w) return;
  WheelFrictionCurve f = forward_;
  f.stiffness *= CamberForwardGrip(camber);
  w->SetForwardFriction(f);
  WheelFrictionCurve c = sideways_;
  c.stiffness *= gripScale_ * CamberSidewaysGrip(camber);
  w->SetSidewaysFriction(c);
}

float CarkitWheel::CamberSidewaysGrip(float degrees) {
  if (!std::isfinite(degrees)) return 1.0f;
  // Leaning out lifts the inner edge of the patch: grip falls at once. Leaning in a few degrees
  // keeps the patch flat under the body roll of a corner, the best at about three degrees; past
  // that the tyre rides on its inner shoulder.
  float share;
  if (degrees >= 0)
    share = 1.0f - 0.04f * degrees;
  else if (degrees >= -3.0f)
    share = 1.0f - 0.03f * degrees;
  else
    share = 1.09f - 0.035f * (-degrees - 3.0f);
  return std::max(share, 0.5f);
}

float CarkitWheel::CamberForwardGrip(float degrees) {
  if (!std::isfinite(degrees)) return 1.0f;
  return std::max(1.0f - 0.02f * std::fabs(degrees), 0.6f);
}

void CarkitWheel::SetCamber(float degrees) {
  if (!std::isfinite(degrees)) return;
  camber = degrees;
  ApplyGrip();
}

void CarkitWheel::TuneSuspension(float extraTravel, float springScale) {
  WheelCollider* w = collider();
  if (!w || !sceneRead_ || !std::isfinite(extraTravel) || !std::isfinite(springScale) || springScale <= 0)
    return;
  w->SetSuspensionDistance(std::max(sceneTravel_ + extraTravel, 0.02f));
  JointSpring s = w->suspensionSpring();
  s.spring = sceneSpring_ * springScale;
  // The damper follows the square root of the spring, so the wheel settles as it did.
  s.damper = sceneDamper_ * std::sqrt(springScale);
  w->SetSuspensionSpring(s);
  // A parked car has gone to sleep; it wakes to settle on the new springs.
  if (Rigidbody* body = GetComponentInParent<Rigidbody>()) body->WakeUp();
}

void CarkitWheel::SetStyle(const CarkitWheelStyle& style) {
  // The shapes are cylinders of height 2 and diameter 1 along their local y.
  const float diameter = collider() ? collider()->radius() * 2.0f : 0.7f;
  if (Transform* t = tyre) t->SetLocalScale(Vector3(diameter, style.width * 0.5f, diameter));
  if (MeshRenderer* r = rim) {
    r->transform()->SetLocalScale(Vector3(style.rimDiameter, style.width * 0.5f + 0.01f, style.rimDiameter));
    r->color = style.rimColor;
  }
}

void CarkitWheel::SetSidewaysGripScale(float scale) {
  if (!std::isfinite(scale)) return;
  scale = std::clamp(scale, 0.0f, 1.0f);
  if (scale == gripScale_) return;
  gripScale_ = scale;
  ApplyGrip();
}

}  // namespace vesk
