#pragma once
// The third-person camera rig. It sits on a pivot object (not parented to the
// player) whose child is the scene's camera. Each fixed step the pivot is
// pulled toward the player's upper body (or the driven vehicle); each frame
// the look axes turn it, and while driving it swings back behind the vehicle
// after three seconds without look input; after all per-frame routines the
// camera is placed behind the pivot (or at the weapon's aim position, around
// the dead body, or at a driving distance) and pulled in front of walls.
// The rig also owns the game's slow motion and the camera kick of shots and
// punches. There is one rig per scene; others find it by type.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"

namespace vesk {

class Camera;
class MeshRenderer;
class ThirdPersonController;
class Touchfield;
class Transform;
class Weapon;

class CamPivotController : public Behaviour {
  VESK_COMPONENT(CamPivotController, Behaviour)

 public:
  /// Registers the tuning and runtime fields and the by-name methods with the type registry.
  static void Reflect(TypeBuilder<CamPivotController>& t);

  /// Runs after the character, the HUD and the ragdoll, so the late placement sees the body's final pose.
  static constexpr int kExecutionOrder = 200;
  /// Normal length of a fixed physics step, seconds; slow motion scales it with the time scale.
  static constexpr float kNormalFixedDeltaTime = 0.02f;
  /// Seconds of frames without look input, while driving, before the rig swings back behind the vehicle.
  static constexpr float kTimeToAutoRotation = 3.0f;
  /// Distance the wall test keeps the camera off a wall's surface, metres.
  static constexpr float kWallOffset = 0.05f;
  /// Radius of the test for a wall test start point that lies inside a wall, metres.
  static constexpr float kWallProbeRadius = 0.01f;

  /// How far the near plane reaches from a camera: the distance to its corners, metres. A surface
  /// closer than that to the camera is cut open by the near plane.
  static float NearPlaneReach(const Camera& camera);
  /// How much closer than the near plane's reach a surface may be before the camera moves, metres.
  static constexpr float kClearanceSlack = 0.001f;

  // ---- Camera Target ----
  /// The player character the rig follows; scene data, else found by type at start-up.
  Ref<ThirdPersonController> PlayerTarget;
  /// The player's humanoid spine bone; scene data, not read by the rig.
  Ref<Transform> SpineTarget;
  /// The camera under the pivot (first camera on the pivot or its children); found on enable and at start-up.
  Ref<Camera> mCamera;
  /// The camera's field of view at start-up, degrees: the normal view; written at start-up.
  float StartCameraFOV = 0;
  /// Phone mode, copied at start-up from the HUD component's IsMobile.
  bool IsMobile = false;
  /// Touch-drag area; scene data, not read by the rig.
  Ref<Touchfield> touchfield;
  /// Touch area of the shot button; scene data, not read by the rig.
  Ref<Touchfield> touch_shootbutton;

  // ---- Settings ----
  /// Follow rate of the pivot toward its target, per second of fixed time; scene data.
  float MovementSpeed = 25;
  /// Shake has an effect; scene data.
  bool CameraShakeWhenShooting = true;
  /// Pitch kick per unit of shake strength, degrees, 0..2; scene data.
  float CameraShakeSensibility = 0.5f;
  /// Layers that block the camera on foot; scene data.
  LayerMask CameraCollisionLayer;
  /// Layers that block the camera while driving; scene data.
  LayerMask CameraCollisionDrivingLayer;
  /// Look sensitivity multiplier; scene data.
  float RotationSpeed = 5;
  /// Camera distance behind the pivot when unarmed, and the death-view distance, metres; scene data.
  float Distance = 3;
  /// Camera distance when armed, metres; scene data.
  float IsArmedDistance = 1;
  /// Current, eased camera distance, metres; written each late pass.
  float ActualDistance = 5;

  // ---- Limit FPS ----
  /// Frame-rate cap; scene data, not read by the rig.
  int FPS_Limit = 60;

  // ---- Camera Position Adjustment ----
  /// Height of the pivot's target above the player's HumanoidSpine, metres; scene data.
  float TargetHeight = 0;
  /// Scene data, not read by the rig.
  float StartTargetHeight = 0;
  /// Sideways (over-the-shoulder) offset of the camera along the pivot's right axis, metres; scene data.
  float X_adjust = 0.6f;
  /// Upward offset of the camera along the pivot's up axis, metres; scene data.
  float Y_adjust = 0.45f;
  /// The player's IsAiming as seen in the previous late pass; written each late pass.
  bool Aiming = false;

  // ---- Camera Position Driving Adjustment ----
  /// Camera distance while driving a car, metres; scene data.
  float DistanceCarDriving = 7;
  /// Camera distance while riding a motorcycle, metres; scene data.
  float DistanceMotocycleDriving = 5;
  /// Scene data, not read by the rig.
  float TargetHeightDriving = 1.3f;
  /// Sideways camera offset while driving, metres; scene data.
  float X_adjustDriving = 0;
  /// Upward offset while driving, for the pivot's target and the camera, metres; scene data.
  float Y_adjustDriving = 0;
  /// Forward offset of the pivot's target along the vehicle's forward axis while driving, metres; scene data.
  float Z_adjustDriving = 1;
  /// The rig is swinging back behind the vehicle; written by the look input.
  bool VehicleCameraAutoRotation = false;
  /// Seconds of idle look input counted toward the swing-back; written by the look input.
  float CurrentTimeToAutoRotation = 0;

  // ---- Camera Rotation Limit ----
  /// Lowest pitch target, degrees; scene data.
  float MinRotation = -80;
  /// Highest pitch target, degrees; scene data.
  float MaxRotation = 80;
  /// Current pitch of the pivot, degrees (positive looks down); written by the look input and Shake.
  float rotX = 0;
  /// Current yaw of the pivot, degrees, unbounded; written by the look input.
  float rotY = 0;
  /// This frame's pitch input, degrees before RotationSpeed; written by the look input.
  float xmouse = 0;
  /// This frame's yaw input, degrees before RotationSpeed; written by the look input.
  float ymouse = 0;
  /// Pitch target, degrees, kept within [MinRotation, MaxRotation] by the look input.
  float rotxtarget = 0;

  // ---- Slowmotion Settings ----
  /// Time-scale recovery and the slow-motion key (L) are active; scene data.
  bool EnableSlowmotion = true;
  /// Time scale of the last slow motion; written by DoSlowMotion and DisableSlowmotion.
  float SlowDownFactor = 0.05f;
  /// Length of the last slow motion, seconds: the time scale recovers by 1/SlowDownLenght per real second;
  /// written by DoSlowMotion and DisableSlowmotion.
  float SlowDownLenght = 1;

  /// Starts a slow motion: time scale `timescale` (0..1], fixed step scaled with it, and
  /// DisableSlowmotion scheduled by name after `duration` × 0.4 s of game time. A restart replaces
  /// the pending end. A bad argument is logged and ignored.
  void DoSlowMotion(float timescale, float duration);
  /// Ends the slow motion at once: normal time scale and fixed step. Runs by name.
  void DisableSlowmotion();
  /// Kicks the pitch by CameraShakeSensibility × Strenght degrees when CameraShakeWhenShooting is set.
  void Shake(float Strenght);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  /// The look input and the slow-motion recovery.
  void Update() override;
  /// The pivot follow.
  void FixedUpdate() override;
  /// The camera placement, after all per-frame routines.
  void LateUpdate() override;

 private:
  void FindCamera();
  void LookInput();
  void CountTimeToAutoRotation();
  void SlowMotionRecovery();
  // Moves the camera off every surface of `mask` it is closer to than the near plane's reach.
  void KeepClearOfSurfaces(Camera& cam, Vector3 from, int mask);

  // Hides the held weapon (with its muzzle flash) and the character's arms while the view is
  // through `scoped`'s scope; null shows again whatever it hid.
  void HideHeldWhileScoped(const ThirdPersonController& player, const Weapon* scoped);
  void ShowHiddenWhileScoped();

  // Whether the last late pass put the camera at the weapon's aim position.
  bool aimPlaced_ = false;
  // The renderers hidden while the scope is up, to be shown again when it comes down.
  std::vector<Ref<MeshRenderer>> hiddenWhileScoped_;
  // A slow motion this rig started is still in force (its end has not run).
  bool slowMotionActive_ = false;
};

}  // namespace vesk
