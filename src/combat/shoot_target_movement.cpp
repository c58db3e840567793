/*
 * Each frame casts a short ray to the target's right and left, flips rightmovement for each ray
 * that hits, and then slides the target along its own x axis in the resulting direction.
 */
#include "combat/shoot_target_movement.h"

#include <vector>

#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

namespace vesk {

namespace {
// The probes start half a metre above the target's origin and reach half a metre out.
constexpr float kProbeHeight = 0.5f;
constexpr float kProbeLength = 0.5f;
constexpr int kAllLayers = ~0;
}  // namespace

VESK_REGISTER(ShootTargetMovement)

void ShootTargetMovement::Reflect(TypeBuilder<ShootTargetMovement>& t) {
  t.Purpose("A shooting target that slides sideways and turns back at obstacles.");
  t.Field(VESK_MEMBER(ShootTargetMovement, Speed))
      .Unit("m/s")
      .Field(VESK_MEMBER(ShootTargetMovement, rightmovement));
}

void ShootTargetMovement::Update() {
  Transform* self = transform();
  const Vector3 origin = self->position() + self->up() * kProbeHeight;
  if (Physics::Raycast(origin, self->right(), kProbeLength, kAllLayers)) rightmovement = !rightmovement;
  if (Physics::Raycast(origin, -self->right(), kProbeLength, kAllLayers)) rightmovement = !rightmovement;
  // Scaling by the frame time keeps the speed the same at any frame rate: at Speed 3 a 0.02 s
  // frame moves 0.06 m.
  const float step = Speed * Time::deltaTime();
  self->Translate(Vector3(rightmovement ? step : -step, 0, 0), Space::Self);
}

}  // namespace vesk
