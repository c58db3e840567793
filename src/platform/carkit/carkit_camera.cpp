#include "platform/carkit/carkit_camera.h"

#include "platform/carkit/carkit_car.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"

namespace vesk {

VESK_REGISTER(CarkitCamera)

void CarkitCamera::Reflect(TypeBuilder<CarkitCamera>& t) {
  t.Field(VESK_MEMBER(CarkitCamera, playerCar))
      .Field(VESK_MEMBER(CarkitCamera, distance))
      .Field(VESK_MEMBER(CarkitCamera, height));
}

void CarkitCamera::LateUpdate() {
  CarkitCar* car = playerCar;
  if (!car) return;
  Transform* target = car->transform();
  // Behind along the car's heading only, so a car on its roof does not flip the view.
  Vector3 back = -target->forward();
  back.y = 0;
  back = back.sqrMagnitude() > 1e-6f ? back.normalized() : Vector3::back;
  transform()->SetPosition(target->position() + back * distance + Vector3::up * height);
  transform()->LookAt(target->position());
}

}  // namespace vesk
