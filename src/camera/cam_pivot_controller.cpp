// The camera rig's set-up, look input, slow motion and shake. The pivot
// follow and the camera placement live in cam_pivot_placement.cpp.
#include "camera/cam_pivot_controller.h"

#include <cmath>
#include <string>

#include "hud/game_manager_and_ui.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/math/mathf.h"
#include "player/third_person_controller.h"
#include "player/touchfield.h"
#include "player/vesk_input.h"
#include "vehicles/vehicle.h"

namespace vesk {

VESK_REGISTER(CamPivotController)

void CamPivotController::Reflect(TypeBuilder<CamPivotController>& t) {
  t.Purpose(
      "The third-person camera rig: follows the character, orbits with look input, aims, drives, shakes and "
      "runs slow motion.");
  using C = CamPivotController;
  t.ExecutionOrder(kExecutionOrder).DisallowMultiple();
  t.Group("Camera Target")
      .Field(VESK_MEMBER(C, PlayerTarget))
      .Field(VESK_MEMBER(C, SpineTarget))
      .Hidden(VESK_MEMBER(C, mCamera))
      .Hidden(VESK_MEMBER(C, StartCameraFOV))
      .Hidden(VESK_MEMBER(C, IsMobile))
      .Field(VESK_MEMBER(C, touchfield))
      .Field(VESK_MEMBER(C, touch_shootbutton));

  t.Group("Settings")
      .Field(VESK_MEMBER(C, MovementSpeed))
      .Unit("per second of fixed time")
      .Field(VESK_MEMBER(C, CameraShakeWhenShooting))
      .Field(VESK_MEMBER(C, CameraShakeSensibility))
      .Field(VESK_MEMBER(C, CameraCollisionLayer))
      .Field(VESK_MEMBER(C, CameraCollisionDrivingLayer))
      .Field(VESK_MEMBER(C, RotationSpeed))
      .Field(VESK_MEMBER(C, Distance))
      .Unit("metres")
      .Field(VESK_MEMBER(C, IsArmedDistance))
      .Unit("metres")
      .Hidden(VESK_MEMBER(C, ActualDistance))
      .Unit("metres");

  t.Group("Limit FPS").Field(VESK_MEMBER(C, FPS_Limit));

  t.Group("Camera Position Adjustment")
      .Field(VESK_MEMBER(C, TargetHeight))
      .Field(VESK_MEMBER(C, StartTargetHeight))
      .Field(VESK_MEMBER(C, X_adjust))
      .Field(VESK_MEMBER(C, Y_adjust))
      .Hidden(VESK_MEMBER(C, Aiming));

  t.Group("Camera Position Driving Adjustment")
      .Field(VESK_MEMBER(C, DistanceCarDriving))
      .Unit("metres")
      .Field(VESK_MEMBER(C, DistanceMotocycleDriving))
      .Unit("metres")
      .Field(VESK_MEMBER(C, TargetHeightDriving))
      .Field(VESK_MEMBER(C, X_adjustDriving))
      .Field(VESK_MEMBER(C, Y_adjustDriving))
      .Field(VESK_MEMBER(C, Z_adjustDriving))
      .Hidden(VESK_MEMBER(C, VehicleCameraAutoRotation))
      .Hidden(VESK_MEMBER(C, CurrentTimeToAutoRotation))
      .Unit("seconds");

  t.Group("Camera Rotation Limit")
      .Field(VESK_MEMBER(C, MinRotation))
      .Field(VESK_MEMBER(C, MaxRotation))
      .Hidden(VESK_MEMBER(C, rotX))
      .Hidden(VESK_MEMBER(C, rotY))
      .Hidden(VESK_MEMBER(C, xmouse))
      .Hidden(VESK_MEMBER(C, ymouse))
      .Hidden(VESK_MEMBER(C, rotxtarget));

  t.Group("Slowmotion Settings")
      .Field(VESK_MEMBER(C, EnableSlowmotion))
      .Hidden(VESK_MEMBER(C, SlowDownFactor))
      .Hidden(VESK_MEMBER(C, SlowDownLenght));

  // DoSlowMotion takes two arguments, which calls by name cannot carry.
  t.Method(VESK_MEMBER(C, DisableSlowmotion)).Method(VESK_MEMBER(C, Shake));
}

// ---- set-up ----

void CamPivotController::FindCamera() {
  // Inactive cameras count too: the rig keeps placing its camera even while
  // a cut-scene or tool has switched that object off.
  mCamera = GetComponentInChildren<Camera>(true);
}

void CamPivotController::OnEnable() {
  FindCamera();
}

void CamPivotController::OnDisable() {
  // A rig switched off (helicopter flight, scene unload) can no longer ease
  // the time back, and its scheduled end would be lost with it: end the slow
  // motion now rather than leave the game slowed or on a 10× finer physics step.
  if (slowMotionActive_) DisableSlowmotion();
  // Nor can it bring back what it hid for the scope.
  ShowHiddenWhileScoped();
}

void CamPivotController::Start() {
  FindCamera();
  if (Camera* cam = mCamera) {
    StartCameraFOV = cam->fieldOfView;
  } else {
    Log::Warning("CamPivotController on '" + name() +
                 "': no Camera on the pivot or its children; the camera is not placed");
  }

  // Without a HUD the platform decides whether the touch controls are in use.
  GameManagerAndUI* hud = FindObjectOfType<GameManagerAndUI>();
  IsMobile = hud ? hud->IsMobile : Application::isMobilePlatform();

  if (!PlayerTarget) PlayerTarget = FindObjectOfType<ThirdPersonController>();
  if (ThirdPersonController* player = PlayerTarget) {
    rotY = player->transform()->eulerAngles().y;
  } else {
    Log::Warning("CamPivotController on '" + name() +
                 "': no ThirdPersonController in the scene; the rig does not follow or turn");
  }

  if (!IsMobile) {
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
  }
}

// ---- look input and slow-motion recovery ----

void CamPivotController::Update() {
  LookInput();
  SlowMotionRecovery();
}

void CamPivotController::LookInput() {
  ThirdPersonController* player = PlayerTarget;
  if (!player || player->IsDead) return;

  const float dt = Time::deltaTime();
  // Aiming halves the sensitivity so small corrections stay on target.
  const float k = Aiming ? 50.0f : 100.0f;
  xmouse = VeskInput::GetAxis(VeskInput::Axis::RotateVertical) * k * dt;
  ymouse = VeskInput::GetAxis(VeskInput::Axis::RotateHorizontal) * k * dt;

  rotxtarget = Mathf::Clamp(rotxtarget - xmouse * RotationSpeed, MinRotation, MaxRotation);
  // The pitch eases by the physics step, not the frame time: slow motion,
  // which shortens the step, also slows the pitch settling.
  rotX = Mathf::Lerp(rotX, rotxtarget, Time::fixedDeltaTime() * 30.0f);
  rotY += ymouse * RotationSpeed;
  transform()->SetEulerAngles({rotX, rotY, 0});

  if (!player->IsDriving) return;
  if (xmouse != 0 || ymouse != 0) {
    CurrentTimeToAutoRotation = 0;
    VehicleCameraAutoRotation = false;
    CountTimeToAutoRotation();
  } else if (VehicleCameraAutoRotation) {
    // The new angles reach the pivot with next frame's Euler write above.
    if (Vehicle* vehicle = player->VehicleInArea) {
      const Vector3 e = vehicle->transform()->eulerAngles();
      rotY = Mathf::LerpAngle(rotY, e.y, dt * 2.0f);
      rotxtarget = Mathf::LerpAngle(rotxtarget, e.x, dt * 5.0f);
    }
  } else {
    CountTimeToAutoRotation();
  }
}

void CamPivotController::CountTimeToAutoRotation() {
  CurrentTimeToAutoRotation += Time::deltaTime();
  if (CurrentTimeToAutoRotation >= kTimeToAutoRotation) {
    VehicleCameraAutoRotation = true;
    CurrentTimeToAutoRotation = 0;
  }
}

void CamPivotController::SlowMotionRecovery() {
  if (!EnableSlowmotion) return;
  // Real time, so the recovery takes SlowDownLenght seconds however slow the game runs.
  const float scale =
      SlowDownLenght > 0
          ? Mathf::Clamp(Time::timeScale() + Time::unscaledDeltaTime() / SlowDownLenght, 0.0f, 1.0f)
          : 1.0f;
  Time::SetTimeScale(scale);
  if (Input::GetKeyUp(KeyCode::L)) DoSlowMotion(0.1f, 10.0f);
}

// ---- slow motion and shake ----

void CamPivotController::DoSlowMotion(float timescale, float duration) {
  // A zero scale would ask for a zero-length physics step, and a scale above
  // 1 is no slow motion: the recovery would snap it back at once while the
  // physics step stayed coarse.
  if (!(timescale > 0 && timescale <= 1) || !(duration > 0) || !std::isfinite(duration)) {
    Log::Error("CamPivotController on '" + name() + "': DoSlowMotion(" + std::to_string(timescale) + ", " +
               std::to_string(duration) +
               ") refused: the time scale must be in (0, 1] and the duration above 0");
    return;
  }
  SlowDownFactor = timescale;
  SlowDownLenght = duration;
  Time::SetTimeScale(timescale);
  Time::SetFixedDeltaTime(timescale * kNormalFixedDeltaTime);
  // A restart owns the end: the end an earlier slow motion scheduled would
  // otherwise cut this one short.
  CancelInvoke("DisableSlowmotion");
  Invoke("DisableSlowmotion", duration * 0.4f);
  slowMotionActive_ = true;
}

void CamPivotController::DisableSlowmotion() {
  SlowDownFactor = 1;
  SlowDownLenght = 1;
  Time::SetTimeScale(1);
  Time::SetFixedDeltaTime(Time::timeScale() * kNormalFixedDeltaTime);
  slowMotionActive_ = false;
}

void CamPivotController::Shake(float Strenght) {
  // Only the pitch moves, not its target: the look input eases the kick back out.
  if (CameraShakeWhenShooting) rotX += CameraShakeSensibility * Strenght;
}

}  // namespace vesk
