// The camera rig's pivot follow (each fixed step) and camera placement
// (after all per-frame routines).
#include "camera/cam_pivot_controller.h"

#include "combat/weapon.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "player/third_person_controller.h"
#include "vehicles/vehicle.h"

namespace vesk {

namespace {

// Where the rig anchors on the character: the upper-body bone, or the
// character's origin for a rig without one.
Vector3 UpperBody(const ThirdPersonController& player) {
  if (Transform* spine = player.HumanoidSpine) return spine->position();
  return player.transform()->position();
}

// The held weapon when it can aim (its aim mode is not None), else null.
Weapon* AimingWeapon(const ThirdPersonController& player) {
  Weapon* weapon = player.WeaponInUse;
  return weapon && weapon->AimMode != WeaponAimMode::None ? weapon : nullptr;
}

}  // namespace

void CamPivotController::FixedUpdate() {
  ThirdPersonController* player = PlayerTarget;
  if (!player || player->IsDead) return;

  const Vector3 up = player->transform()->up();
  Vector3 target;
  Vehicle* vehicle = player->IsDriving ? player->VehicleInArea.get() : nullptr;
  if (vehicle) {
    Transform* v = vehicle->transform();
    target = v->position() + up * Y_adjustDriving + v->forward() * Z_adjustDriving;
  } else {
    target = UpperBody(*player) + up * TargetHeight;
  }
  Transform* pivot = transform();
  pivot->SetPosition(Vector3::Lerp(pivot->position(), target, MovementSpeed * Time::fixedDeltaTime()));
}

void CamPivotController::LateUpdate() {
  ThirdPersonController* player = PlayerTarget;
  Camera* cam = mCamera;
  if (!player || !cam) return;

  Transform* pivot = transform();
  Transform* camera = cam->transform();
  const float dt = Time::deltaTime();
  const bool driving = player->IsDriving;

  // 1. On foot, behind the pivot at last frame's distance. This waits for
  // last pass's aim state, so the camera holds the aim position for one
  // frame after aiming ends.
  if (!driving && !aimPlaced_) {
    camera->SetPosition(pivot->position() - pivot->forward() * ActualDistance + pivot->right() * X_adjust +
                        pivot->up() * Y_adjust);
  }

  // 2–4. Aiming with a weapon that can aim: at the weapon, narrowed view.
  Aiming = player->IsAiming;
  float targetFov = StartCameraFOV;
  float fovRate = 10;
  Weapon* aimed = Aiming ? AimingWeapon(*player) : nullptr;
  aimPlaced_ = aimed != nullptr;
  if (aimed) {
    const Transform* w = aimed->transform();
    const Vector3 offset = aimed->CameraAimingPosition;
    camera->SetPosition(w->position() + w->right() * offset.x + w->up() * offset.y +
                        pivot->forward() * offset.z);
    targetFov = aimed->CameraFOV;
    fovRate = 15;
  }
  cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, targetFov, dt * fovRate);

  // 5. Death view: the pivot stops following, so it jumps onto the body and
  // the camera looks at it from one metre to the side.
  if (player->IsDead) {
    const Vector3 body = UpperBody(*player);
    pivot->SetPosition(body);
    camera->SetPosition(body - pivot->forward() * Distance + pivot->right() * 1.0f);
    camera->LookAt(body);
  }

  // 6. The distance the next on-foot placement uses.
  ActualDistance = Mathf::Lerp(ActualDistance, player->IsArmed ? IsArmedDistance : Distance, dt * 5.0f);

  // 7. Driving: further back, by vehicle type.
  if (driving) {
    Vehicle* vehicle = player->VehicleInArea;
    const float d = (!vehicle || vehicle->TypeOfVehicle == VehicleType::Car) ? DistanceCarDriving
                                                                             : DistanceMotocycleDriving;
    camera->SetPosition(pivot->position() - pivot->forward() * d + pivot->right() * X_adjustDriving +
                        pivot->up() * Y_adjustDriving);
  }

  // 8. Wall test: pull the camera in front of whatever stands between it and
  // the pivot. Triggers (vehicle areas, hazard zones) never block the view.
  Vector3 start = driving
                      ? pivot->position()
                      : pivot->position() + pivot->right() * (X_adjust / 2) + pivot->up() * (Y_adjust / 2);
  const int mask = driving ? CameraCollisionDrivingLayer : CameraCollisionLayer;
  // With the character's back to a wall the shoulder point can lie inside
  // the wall, and a cast from inside a collider does not see it: the camera
  // would end up behind the wall. The cast then starts from the pivot, which
  // follows the character's body.
  if (mask != 0 && !driving &&
      Physics::CheckSphere(start, kWallProbeRadius, mask, QueryTriggerInteraction::Ignore))
    start = pivot->position();
  const Vector3 end = camera->position();
  RaycastHit hit;
  if (mask != 0 && !(start == end) &&
      Physics::Linecast(start, end, hit, mask, QueryTriggerInteraction::Ignore)) {
    camera->SetPosition(hit.point + hit.normal * kWallOffset);
  }
}

}  // namespace vesk
