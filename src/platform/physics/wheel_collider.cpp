#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/debug_draw.h"
#include "platform/core/layer_mask.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/physics/detail/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace vesk {

VESK_REGISTER(WheelCollider)

using detail::FromBt;
using detail::ToBt;

float WheelFrictionCurve::Evaluate(float s) const {
  s = std::fabs(s);
  if (s <= extremumSlip || asymptoteSlip <= extremumSlip)
    return s <= extremumSlip ? extremumValue : asymptoteValue;
  if (s >= asymptoteSlip) return asymptoteValue;
  float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
  t = t * t * (3 - 2 * t);
  return extremumValue + (asymptoteValue - extremumValue) * t;
}

WheelCollider::WheelCollider() : wheel_(std::make_shared<detail::WheelState>()) {}

void WheelCollider::Reflect(TypeBuilder<WheelCollider>& t) {
  t.Purpose("A wheel: suspension ray, spring, motor and brake torque, steering and grip.");
  // A script's `set` goes through the setters, so the wheel on the simulated body takes it at once.
  using W = WheelCollider;
  t.Field("center", &W::center_, &W::SetCenter)
      .Field("radius", &W::radius_, &W::SetRadius)
      .Unit("metres")
      .Field("suspensionDistance", &W::suspensionDistance_, &W::SetSuspensionDistance)
      .Unit("metres")
      .Field("suspensionSpring", &W::suspensionSpring_, &W::SetSuspensionSpring)
      .Field("mass", &W::mass_, &W::SetMass)
      .Unit("kg")
      .Field("wheelDampingRate", &W::wheelDampingRate_, &W::SetWheelDampingRate)
      .Field("forwardFriction", &W::forwardFriction_, &W::SetForwardFriction)
      .Field("sidewaysFriction", &W::sidewaysFriction_, &W::SetSidewaysFriction)
      .Hidden("motorTorque", &W::motorTorque_, &W::SetMotorTorque)
      .Unit("N·m")
      .Hidden("brakeTorque", &W::brakeTorque_, &W::SetBrakeTorque)
      .Unit("N·m")
      .Hidden("steerAngle", &W::steerAngle_, &W::SetSteerAngle)
      .Unit("degrees");
}

bool WheelCollider::Finite(const char* field, float v, float minimum) const {
  if (std::isfinite(v) && v >= minimum) return true;
  return Refuse(field, std::to_string(v),
                minimum > -1e30f ? "a finite number, not below its minimum" : "finite");
}

void WheelCollider::SetCenter(Vector3 c) {
  if (!c.IsFinite()) return void(Refuse("center", "non-finite value", "finite"));
  center_ = c;
}
void WheelCollider::SetRadius(float r) {
  if (!std::isfinite(r) || r <= 0) return void(Refuse("radius", std::to_string(r), "a finite number > 0"));
  radius_ = r;
}
void WheelCollider::SetSuspensionDistance(float d) {
  if (Finite("suspensionDistance", d, 0)) suspensionDistance_ = d;
}
void WheelCollider::SetSuspensionSpring(const JointSpring& s) {
  if (!std::isfinite(s.spring) || !std::isfinite(s.damper) || !std::isfinite(s.targetPosition) ||
      s.spring < 0 || s.damper < 0)
    return void(Refuse("suspensionSpring", "spring/damper", "finite, spring and damper >= 0"));
  suspensionSpring_ = s;
  suspensionSpring_.targetPosition = Mathf::Clamp01(s.targetPosition);
}
void WheelCollider::SetMass(float kg) {
  if (!std::isfinite(kg) || kg <= 0) return void(Refuse("mass", std::to_string(kg), "a finite number > 0"));
  mass_ = kg;
}
void WheelCollider::SetWheelDampingRate(float rate) {
  if (Finite("wheelDampingRate", rate, 0)) wheelDampingRate_ = rate;
}
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& c) {
  if (!std::isfinite(c.stiffness) || c.stiffness < 0 || !std::isfinite(c.extremumValue) ||
      !std::isfinite(c.asymptoteValue))
    return void(Refuse("forwardFriction", "curve", "finite values, stiffness >= 0"));
  forwardFriction_ = c;
}
void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& c) {
  if (!std::isfinite(c.stiffness) || c.stiffness < 0 || !std::isfinite(c.extremumValue) ||
      !std::isfinite(c.asymptoteValue))
    return void(Refuse("sidewaysFriction", "curve", "finite values, stiffness >= 0"));
  sidewaysFriction_ = c;
}
void WheelCollider::SetMotorTorque(float nm) {
  if (Finite("motorTorque", nm, -1e38f)) motorTorque_ = nm;
}
void WheelCollider::SetBrakeTorque(float nm) {
  if (!std::isfinite(nm) || nm < 0)
    return void(Refuse("brakeTorque", std::to_string(nm), "a finite number >= 0"));
  brakeTorque_ = nm;
}
void WheelCollider::SetSteerAngle(float degrees) {
  if (Finite("steerAngle", degrees, -1e38f)) steerAngle_ = degrees;
}

bool WheelCollider::isGrounded() const {
  return wheel_->body && wheel_->grounded;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!isGrounded()) return false;
  hit = wheel_->hit;
  return true;
}

float WheelCollider::suspensionLength() const {
  return wheel_->length < 0 ? suspensionDistance_ : wheel_->length;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  Transform* t = transform();
  Quaternion base = t->rotation();
  Vector3 up = base * Vector3::up;
  position = t->TransformPoint(center_) - up * suspensionLength();
  rotation = base * Quaternion::AngleAxis(steerAngle_, Vector3::up) *
             Quaternion::AngleAxis(wheel_->spinDegrees, Vector3::right);
}

float WheelCollider::rpm() const {
  return wheel_->omega * 60.0f / (2.0f * Mathf::PI);
}

float WheelCollider::sprungMass() const {
  return wheel_->sprungMass;
}

void WheelCollider::OnDrawGizmos(DebugDraw& draw) const {
  const Transform* t = transform();
  const Vector3 top = t->TransformPoint(center_);
  draw.Ray(top, -t->up(), suspensionDistance_ + radius_, debug_colors::kProbe);
  Vector3 position;
  Quaternion rotation;
  GetWorldPose(position, rotation);
  draw.Sphere(position, radius_, debug_colors::kProbe);
}

bool WheelCollider::Describe(ShapeDesc& out, std::string& error) const {
  if (!center_.IsFinite() || !std::isfinite(radius_) || radius_ <= 0 || !std::isfinite(suspensionDistance_) ||
      suspensionDistance_ < 0) {
    error = "radius " + std::to_string(radius_) + " must be > 0 and suspensionDistance " +
            std::to_string(suspensionDistance_) + " >= 0";
    return false;
  }
  out.kind = ShapeDesc::Kind::None;
  out.center = center_;
  out.radius = radius_;
  return true;
}

namespace detail {

// Splits the body's mass over its wheels so that the wheels together carry it with no
// pitch or roll moment about the centre of mass: the smallest change from an even split
// that balances sum(m) = M, sum(m·x) = 0 and sum(m·z) = 0 (x, z in the body's axes).
void PhysicsWorldImpl::ComputeSprungMasses(BodyState& b) {
  b.wheelMassesDirty = false;
  size_t n = b.wheels.size();
  if (n == 0) return;
  float total = b.rb->mass();
  btTransform visualInv = BodyVisualPose(b).inverse();
  std::vector<double> xs(n), zs(n);
  double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
  btVector3 com = b.com.getOrigin();
  for (size_t i = 0; i < n; ++i) {
    WheelCollider* w = b.wheels[i];
    btVector3 p = visualInv * ToBt(w->transform()->TransformPoint(w->center())) - com;
    xs[i] = static_cast<double>(p.x());
    zs[i] = static_cast<double>(p.z());
    sx += xs[i];
    sz += zs[i];
    sxx += xs[i] * xs[i];
    szz += zs[i] * zs[i];
    sxz += xs[i] * zs[i];
  }
  const double mass = static_cast<double>(total);
  double even = mass / static_cast<double>(n);
  // Normal equations (A·Aᵀ)·λ = b − A·even, with a small ridge for wheels in a line.
  double A[3][3] = {{static_cast<double>(n), sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
  double rhs[3] = {0, -even * sx, -even * sz};
  double ridge = 1e-6 * (1.0 + sxx + szz);
  for (int i = 0; i < 3; ++i) A[i][i] += ridge;
  // Gaussian elimination on the 3×3 system.
  for (int c = 0; c < 3; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 3; ++r)
      if (std::fabs(A[r][c]) > std::fabs(A[pivot][c])) pivot = r;
    std::swap(A[c], A[pivot]);
    std::swap(rhs[c], rhs[pivot]);
    for (int r = c + 1; r < 3; ++r) {
      double f = A[r][c] / A[c][c];
      for (int k = c; k < 3; ++k) A[r][k] -= f * A[c][k];
      rhs[r] -= f * rhs[c];
    }
  }
  double lambda[3];
  for (int c = 2; c >= 0; --c) {
    double v = rhs[c];
    for (int k = c + 1; k < 3; ++k) v -= A[c][k] * lambda[k];
    lambda[c] = v / A[c][c];
  }
  std::vector<double> m(n);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    m[i] = std::max(0.0, even + lambda[0] + lambda[1] * xs[i] + lambda[2] * zs[i]);
    sum += m[i];
  }
  for (size_t i = 0; i < n; ++i)
    b.wheels[i]->wheelState().sprungMass = static_cast<float>(sum > 0 ? m[i] * mass / sum : even);
}

// One step of every wheel of a body: suspension ray, spring and damper, then the tyre
// solved as two impulse constraints (the brake holding the wheel's spin, the tyre holding
// the contact patch to the road) within the friction the load allows. Solving them
// together keeps a braked car still and lets brake and drive act at once.
void PhysicsWorldImpl::StepWheels(BodyState& b, float dt) {
  btRigidBody* body = b.body.get();
  if (b.kinematic) return;
  if (b.wheelMassesDirty) ComputeSprungMasses(b);
  // A sleeping car wakes when its driver does something.
  if (!body->isActive()) {
    bool wake = false;
    for (WheelCollider* w : b.wheels) {
      WheelState& ws = w->wheelState();
      if (w->motorTorque() != 0 || w->steerAngle() != ws.lastSteer || w->brakeTorque() < ws.lastBrake)
        wake = true;
    }
    if (!wake) return;
    body->activate(true);
  }
  const btVector3 gravity = body->getGravity();
  // Every wheel works from the same state of the body; the impulses are applied together
  // afterwards, so the first wheel in the list does not steer the others' result.
  struct Push {
    btVector3 impulse, rel;
    btRigidBody* ground;
    btVector3 groundRel;
  };
  // Kept between steps, so a driven car's step allocates nothing once the first one has run.
  static thread_local std::vector<Push> pushes;
  pushes.clear();
  for (WheelCollider* w : b.wheels) {
    WheelState& ws = w->wheelState();
    ws.lastSteer = w->steerAngle();
    ws.lastBrake = w->brakeTorque();
    Transform* t = w->transform();
    Quaternion rot = t->rotation();
    btVector3 up = ToBt(rot * Vector3::up);
    btVector3 origin = ToBt(t->TransformPoint(w->center()));
    const float radius = w->radius();
    const float travel = w->suspensionDistance();
    const float inertia = 0.5f * w->mass() * radius * radius;
    const float motor = w->motorTorque();
    const float brake = w->brakeTorque();
    float mass = ws.sprungMass > 0 ? ws.sprungMass : b.rb->mass() / static_cast<float>(b.wheels.size());

    QueryHit q;
    // The ray starts a wheel radius above the suspension's top: a wheel pushed into the ground
    // by a hard or nose-down landing still finds the surface above its centre (a ray starting
    // inside the ground would miss it, and the car would settle on its belly for good).
    const float lift = radius;
    btVector3 to = origin - up * (travel + radius);
    int mask = MaskOf(w->gameObject()->layer());
    QueryFilter filter;
    filter.mask = mask;
    filter.excludeBody = &b;
    bool hit = RayClosest(origin + up * lift, to, filter, q);
    ws.grounded = hit;
    if (!hit) {
      ws.length = travel;
      // A free wheel spins up under the motor and down under the brake and its own damping.
      ws.omega += motor / inertia * dt;
      float slow = (brake + w->wheelDampingRate() * std::fabs(ws.omega)) * dt / inertia;
      ws.omega = std::fabs(ws.omega) <= slow ? 0.0f : ws.omega - std::copysign(slow, ws.omega);
      // In the air too the spin stays within the tyre's slip range of the body's speed.
      const Quaternion steer = rot * Quaternion::AngleAxis(w->steerAngle(), Vector3::up);
      const float along = body->getVelocityInLocalPoint(origin - body->getCenterOfMassPosition())
                              .dot(ToBt(steer * Vector3::forward));
      const float airLimit =
          (std::fabs(along) + w->forwardFriction().asymptoteSlip * std::max(std::fabs(along), 1.0f)) / radius;
      ws.omega = std::clamp(ws.omega, -airLimit, airLimit);
      ws.spinDegrees = std::fmod(ws.spinDegrees + ws.omega * dt * Mathf::Rad2Deg, 360.0f);
      ws.hit = WheelHit();
      continue;
    }
    // From the wheel centre; less than a radius when the wheel is pushed past the suspension's top.
    float distance = q.fraction * (travel + radius + lift) - lift;
    float length = std::clamp(distance - radius, 0.0f, travel);
    // Pushed past the top, the spring goes on pushing harder, so the wheel lifts the car out.
    float compressedLength = std::min(distance - radius, travel);
    ws.length = length;
    btVector3 point = q.point;
    btVector3 normal = q.normal;
    btVector3 rel = point - body->getCenterOfMassPosition();
    btVector3 groundVelocity(0, 0, 0);
    btRigidBody* ground = nullptr;
    if (q.collider->body && !q.collider->body->kinematic && q.collider->body != &b) {
      ground = q.collider->body->body.get();
      groundVelocity = ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
    } else if (q.collider->body) {
      groundVelocity = q.collider->body->body->getVelocityInLocalPoint(
          point - q.collider->body->body->getCenterOfMassPosition());
    }
    btVector3 v = body->getVelocityInLocalPoint(rel) - groundVelocity;

    // Suspension: the spring holds the sprung mass at the rest point; the damper resists travel.
    const JointSpring& spring = w->suspensionSpring();
    float rest = travel * (1.0f - spring.targetPosition);
    float g = std::max(0.0f, -gravity.dot(up));
    float extensionRate = v.dot(up);
    float damping = spring.damper * extensionRate;
    // Never more damping than it takes to stop the travel in one step.
    float maxDamping = mass * std::fabs(extensionRate) / dt;
    damping = std::clamp(damping, -maxDamping, maxDamping);
    float force = std::max(0.0f, mass * g + spring.spring * (rest - compressedLength) - damping);

    // Tyre directions on the ground plane.
    Quaternion steer = rot * Quaternion::AngleAxis(w->steerAngle(), Vector3::up);
    btVector3 forward = ToBt(steer * Vector3::forward);
    forward -= normal * forward.dot(normal);
    if (forward.length2() < 1e-8f) forward = ToBt(steer * Vector3::forward);
    forward.normalize();
    btVector3 side = normal.cross(forward).normalized();
    // The tyre holds against what gravity will add in this step too, so a braked car on a
    // slope ends each step at rest instead of creeping by a step's worth of gravity.
    // So does the part of this wheel's own spring push that lies along the ground (the body's
    // up is not quite the ground's normal when it stands on a slope).
    btVector3 vEnd = v + gravity * dt + up * (force * dt / mass);
    float vLong = vEnd.dot(forward);
    float vLat = vEnd.dot(side);

    float forwardGrip = w->forwardFriction().Evaluate(ws.hit.forwardSlip) * w->forwardFriction().stiffness;
    float sideGrip = w->sidewaysFriction().Evaluate(ws.hit.sidewaysSlip) * w->sidewaysFriction().stiffness;
    float maxLong = forwardGrip * force * dt;
    float maxLat = sideGrip * force * dt;

    ws.omega += motor / inertia * dt;
    // First try to hold the wheel still (brake) with the tyre stopping the patch; when the
    // brake cannot hold that, it slips at its full torque and the tyre rolls the wheel.
    const float k = radius * radius / inertia + 1.0f / mass;
    const float maxBrake = brake * dt;
    float tyreImpulse = std::clamp(-vLong * mass, -maxLong, maxLong);
    float brakeImpulse = tyreImpulse * radius - ws.omega * inertia;
    if (std::fabs(brakeImpulse) > maxBrake) {
      brakeImpulse = std::clamp(brakeImpulse, -maxBrake, maxBrake);
      tyreImpulse = std::clamp(((ws.omega + brakeImpulse / inertia) * radius - vLong) / k, -maxLong, maxLong);
    }
    ws.omega += (brakeImpulse - tyreImpulse * radius) / inertia;
    float roadSpeed = vLong + tyreImpulse / mass;
    // Past the slip where the tyre's grip stops changing, more spin drives nothing: an engine
    // torque above the grip revs the wheel there and no further, so the wheel never stores
    // the spare torque as spin to hand back once the throttle drops.
    const float spinLimit =
        (std::fabs(roadSpeed) + w->forwardFriction().asymptoteSlip * std::max(std::fabs(roadSpeed), 1.0f)) /
        radius;
    ws.omega = std::clamp(ws.omega, -spinLimit, spinLimit);
    float sideImpulse = std::clamp(-vLat * mass, -maxLat, maxLat);
    if (w->wheelDampingRate() > 0)
      ws.omega -= ws.omega * std::min(1.0f, w->wheelDampingRate() * dt / inertia);

    btVector3 impulse = up * (force * dt) + forward * tyreImpulse + side * sideImpulse;
    pushes.push_back(
        {impulse, rel, ground, ground ? point - ground->getCenterOfMassPosition() : btVector3(0, 0, 0)});

    float speedScale = std::max(std::fabs(vLong), 1.0f);
    ws.hit.point = FromBt(point);
    ws.hit.normal = FromBt(normal);
    ws.hit.forwardDir = FromBt(forward);
    ws.hit.sidewaysDir = FromBt(side);
    ws.hit.force = force;
    ws.hit.forwardSlip = (ws.omega * radius - roadSpeed) / speedScale;
    ws.hit.sidewaysSlip = (vLat + sideImpulse / mass) / speedScale;
    ws.hit.collider = q.collider->collider;
    ws.spinDegrees = std::fmod(ws.spinDegrees + ws.omega * dt * Mathf::Rad2Deg, 360.0f);
  }
  for (const Push& p : pushes) {
    body->applyImpulse(p.impulse, p.rel);
    if (p.ground) {
      p.ground->applyImpulse(-p.impulse, p.groundRel);
      p.ground->activate();
    }
  }
}

}  // namespace detail
}  // namespace vesk
