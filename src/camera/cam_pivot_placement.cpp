// The camera rig's pivot follow (each fixed step) and camera placement
// (after all per-frame routines).
#include "camera/cam_pivot_controller.h"

#include <cmath>
#include <vector>

#include "combat/weapon.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/renderer.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/query_trigger_interaction.h"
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
  HideHeldWhileScoped(*player, aimed && aimed->LooksThroughScope() ? aimed : nullptr);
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

  // 9. Near the wall, or lying on the ground in the death view, the camera
  // keeps the near plane's reach from every surface, so the plane never cuts
  // into one and blacks out part of the screen.
  if (mask != 0) {
    KeepClearOfSurfaces(*cam, start, mask);
    if (player->IsDead) camera->LookAt(UpperBody(*player));
  }
}

namespace {

// Every enabled renderer at and under `t` that `hide` has not seen yet goes to `hide`.
template <class Fn>
void ForEachShownRenderer(Transform* t, Fn& hide) {
  if (!t) return;
  if (auto* r = t->gameObject()->GetComponent<MeshRenderer>(); r && r->enabled()) hide(r);
  for (Transform* child : t->children()) ForEachShownRenderer(child, hide);
}

}  // namespace

void CamPivotController::HideHeldWhileScoped(const ThirdPersonController& player, const Weapon* scoped) {
  if (!scoped) {
    ShowHiddenWhileScoped();
    return;
  }
  // The eye sits at the scope's eyepiece: the rifle's own barrel, its muzzle flash and the arms
  // holding it would fill the lens. Looked over each frame, so a flash fired through the scope
  // is hidden in the frame it appears.
  auto hide = [this](MeshRenderer* r) {
    r->SetEnabled(false);
    hiddenWhileScoped_.emplace_back(r);
  };
  ForEachShownRenderer(scoped->transform(), hide);
  if (const Animator* body = player.anim) {
    ForEachShownRenderer(body->GetBoneTransform(HumanBodyBones::LeftUpperArm), hide);
    ForEachShownRenderer(body->GetBoneTransform(HumanBodyBones::RightUpperArm), hide);
  }
}

void CamPivotController::ShowHiddenWhileScoped() {
  for (const Ref<MeshRenderer>& r : hiddenWhileScoped_)
    if (MeshRenderer* shown = r.get()) shown->SetEnabled(true);
  hiddenWhileScoped_.clear();
}

float CamPivotController::NearPlaneReach(const Camera& camera) {
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float aspect = camera.aspect();
  return camera.nearClipPlane * std::sqrt(1.0f + tanHalf * tanHalf * (1.0f + aspect * aspect));
}

void CamPivotController::KeepClearOfSurfaces(Camera& cam, Vector3 from, int mask) {
  Transform* camera = cam.transform();
  const float reach = NearPlaneReach(cam);
  // A few rounds settle a camera in a corner, pushed off one surface toward another.
  for (int round = 0; round < 3; ++round) {
    bool moved = false;
    for (Collider* c :
         Physics::OverlapSphere(camera->position(), reach, mask, QueryTriggerInteraction::Ignore)) {
      const Vector3 p = camera->position();
      Vector3 away = p - c->ClosestPoint(p);
      float d = away.magnitude();
      if (d >= reach - kClearanceSlack) continue;
      if (d < 1e-5f) {
        // The camera is inside the surface: out toward the point it is seen from.
        away = from - p;
        d = away.magnitude();
        if (d < 1e-5f) away = Vector3::up, d = 1.0f;
      }
      camera->SetPosition(p + away / d * (reach - d));
      moved = true;
    }
    if (!moved) break;
  }
}

}  // namespace vesk
