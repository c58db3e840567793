/*
 * Keeps a camera's transform placed around one car, recomputed after each frame's movement.
 * LateUpdate advances the showroom swing when that view is on, then hands over to Place, which
 * reads the car's position and ground heading and sets the pose for the active view. NextView and
 * SetShowroom change the state and call Place themselves, so the new view shows without waiting
 * for the next LateUpdate. The swing angle is shared by the chase and showroom views, and a flag
 * remembers whether the roadside spot has been chosen.
 */
#include "platform/carkit/carkit_camera.h"

#include <cmath>
#include <vector>

#include "platform/carkit/carkit_car.h"
#include "platform/carkit/carkit_drag_area.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"

namespace vesk {

VESK_REGISTER(CarkitCamera)

void CarkitCamera::Reflect(TypeBuilder<CarkitCamera>& t) {
  t.Purpose("The car package's chase camera with its views, including the garage's circling showroom view.");
  using C = CarkitCamera;
  t.Field(VESK_MEMBER(C, playerCar))
      .Field(VESK_MEMBER(C, mode))
      .Field(VESK_MEMBER(C, distance))
      .Field(VESK_MEMBER(C, height))
      .Field(VESK_MEMBER(C, hoodOffset))
      .Field(VESK_MEMBER(C, topHeight))
      .Field(VESK_MEMBER(C, roadsideDistance))
      .Field(VESK_MEMBER(C, useHoodView))
      .Field(VESK_MEMBER(C, useTopView))
      .Field(VESK_MEMBER(C, useRoadsideView))
      .Field(VESK_MEMBER(C, orbitDrag))
      .Field(VESK_MEMBER(C, orbitSpeed))
      .Field(VESK_MEMBER(C, showroomSpeed))
      .Hidden("orbitYaw", &C::orbitYaw_)
      .Hidden("showroom", &C::showroom_);
  t.Method(VESK_MEMBER(C, NextView));
}

bool CarkitCamera::Available(CarkitCameraMode m) const {
  switch (m) {
    case CarkitCameraMode::Chase:
      return true;
    case CarkitCameraMode::Hood:
      return useHoodView;
    case CarkitCameraMode::Top:
      return useTopView;
    case CarkitCameraMode::Roadside:
      return useRoadsideView;
  }
  return false;
}

// Tries at most four steps, which leads back to the starting view, and the chase view ends the
// search at the latest. With the hood view switched off, a step from Chase (0) rejects 1 and
// settles on Top (2).
void CarkitCamera::NextView() {
  int m = static_cast<int>(mode);
  for (int i = 0; i < 4; ++i) {
    m = (m + 1) % 4;
    if (Available(static_cast<CarkitCameraMode>(m))) break;
  }
  mode = static_cast<CarkitCameraMode>(m);
  // Forces a fresh roadside spot, since the old one belongs to an earlier stretch of road.
  roadsideSet_ = false;
  Place();
}

void CarkitCamera::SetShowroom(bool on, CarkitDragArea* drag) {
  // Stored before the early return, so a repeated call with the same state can still swap the drag
  // area.
  showroomDrag_ = on ? drag : nullptr;
  if (on == showroom_) return;
  showroom_ = on;
  // Back behind the car, in the driver's view.
  if (!on) orbitYaw_ = 0;
  roadsideSet_ = false;
  Place();
}

void CarkitCamera::LateUpdate() {
  if (showroom_) {
    CarkitDragArea* drag = showroomDrag_;
    const float swing =
        drag && drag->dragging() ? drag->TakeDelta().x * orbitSpeed : showroomSpeed * Time::deltaTime();
    // Wraps the angle into -180 up to but not including 180: 175 plus a swing of 10 becomes -175.
    orbitYaw_ = Mathf::Repeat(orbitYaw_ + swing + 180.0f, 360.0f) - 180.0f;
  }
  Place();
}

void CarkitCamera::Place() {
  CarkitCar* car = playerCar;
  if (!car) return;
  Transform* target = car->transform();
  Transform* self = transform();
  const Vector3 at = target->position();
  // The heading on the ground only, so a car on its roof does not flip the view.
  Vector3 heading = target->forward();
  heading.y = 0;
  heading = heading.sqrMagnitude() > 1e-6f ? heading.normalized() : Vector3::forward;

  const CarkitCameraMode view = showroom_ ? CarkitCameraMode::Chase : mode;
  // The showroom leaves orbitDrag out because LateUpdate has already applied its own swing, and
  // the return to zero below would fight the circling.
  if (CarkitDragArea* drag = showroom_ ? nullptr : orbitDrag.get()) {
    const Vector2 d = drag->TakeDelta();
    if (mode == CarkitCameraMode::Chase)
      orbitYaw_ = Mathf::Repeat(orbitYaw_ + d.x * orbitSpeed + 180.0f, 360.0f) - 180.0f;
    // Let go, the view swings back behind the car.
    if (!drag->dragging()) orbitYaw_ = Mathf::MoveTowards(orbitYaw_, 0.0f, 120.0f * Time::deltaTime());
  }

  switch (view) {
    case CarkitCameraMode::Chase: {
      const Vector3 back = Quaternion::AngleAxis(orbitYaw_, Vector3::up) * -heading;
      self->SetPosition(at + back * distance + Vector3::up * height);
      self->LookAt(at);
      break;
    }
    case CarkitCameraMode::Hood:
      // The position follows the car's full tilt, while the rotation uses the flattened heading,
      // so the horizon stays level.
      self->SetPositionAndRotation(target->TransformPoint(Vector3(hoodOffset.x, hoodOffset.y, hoodOffset.z)),
                                   Quaternion::LookRotation(heading, Vector3::up));
      break;
    case CarkitCameraMode::Top:
      // Looking straight down leaves world up useless as the up direction, so the heading takes
      // its place and the car points up the screen.
      self->SetPositionAndRotation(at + Vector3::up * topHeight,
                                   Quaternion::LookRotation(Vector3::down, heading));
      break;
    case CarkitCameraMode::Roadside: {
      // Stands beside the road ahead of the car and watches it pass; moves on once it is far behind.
      if (!roadsideSet_ || (self->position() - at).magnitude() > roadsideDistance) {
        const Vector3 side = Vector3::Cross(Vector3::up, heading).normalized();
        // With the default 25 m the spot is 15 m ahead, 4 m aside and 1.5 m up, about 15.6 m from
        // the car and so within the limit.
        self->SetPosition(at + heading * (roadsideDistance * 0.6f) + side * 4.0f + Vector3::up * 1.5f);
        roadsideSet_ = true;
      }
      self->LookAt(at);
      break;
    }
  }
}

}  // namespace vesk
