#pragma once
// The player character: its state record (health, death, locomotion flags,
// weapon slots, the vehicle nearby), its per-frame and per-step drivers that
// run the character's routines in a fixed order, the locomotion lock, and the
// entry points its animation clips and the scheduler call by name. The camera
// rig, HUD, vehicles, doors, pickups and scene control find it once and read
// its public state every frame.
//
// The character's concerns live in one .cpp each: third_person_controller.cpp
// holds the data model, start-up, drivers and entry points; input handling,
// locomotion, footsteps, weapons, IK and driving add their own files.
#include <string_view>
#include <vector>

#include "platform/animation/human_body_bones.h"
#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/raycast_hit.h"
#include "player/footstep_audios.h"

namespace vesk {

class AdvancedRagdollController;
class Animator;
class AudioSource;
class CamPivotController;
class Camera;
class Collider;
class GameManagerAndUI;
class GameObject;
class Rigidbody;
class Transform;
class Vehicle;
class VeskFootPlacement;
class Weapon;
class WeaponAimRotationCenter;

class ThirdPersonController : public Behaviour {
  VESK_COMPONENT(ThirdPersonController, Behaviour)

 public:
  /// Way through the weapon slots.
  enum class SwitchDirection { Forward = 0, Backward = 1 };

  /// Registers the tuning and runtime fields (and by-name methods) with the type registry.
  static void Reflect(TypeBuilder<ThirdPersonController>& t);
  /// The character's probes and hand targets in the debug view (player/debug_markers.cpp).
  void OnDrawGizmos(DebugDraw& draw) const override;

  // ---- references resolved at start-up ----
  /// The scene's HUD component (phone-mode flag).
  Ref<GameManagerAndUI> Game;
  /// The character's humanoid animator.
  Ref<Animator> anim;
  /// The character's rigid body.
  Ref<Rigidbody> rb;
  /// The first active camera at start-up.
  Ref<Camera> MyCamera;
  /// The scene's camera rig; found at start-up (null in a scene without one).
  Ref<CamPivotController> MyPivotCamera;
  /// Ragdoll controller on the character, if any; found at start-up.
  Ref<AdvancedRagdollController> advancedRagdollController;
  /// Foot placement on the character, if any; found at start-up.
  Ref<VeskFootPlacement> FootPlacerIK;

  // ---- Movement Settings ----
  /// Ground speed scale: commanded velocity = forward × VelocityMultiplier × Speed, m/s; scene data.
  float Speed = 3;
  /// Rate at which the body's yaw follows the desired direction; scene data.
  float RotationSpeed = 3;
  /// Jump impulse factor (impulse = up × 200 × JumpForce, N·s); scene data.
  float JumpForce = 2.5f;
  /// Steering acceleration while airborne; scene data.
  float AirInfluenceControll = 0.5f;
  /// Unarmed movement follows the body's facing (true) or the desired direction at once (false); scene data.
  bool CurvedMovement = true;
  /// Enables the sideways lean fed to "bodyrotation"; scene data.
  bool BodyInclination = true;
  /// Ground movement is driven by the animation's root motion; scene data.
  bool RootMotion = false;
  /// Scale of root-motion velocity; scene data.
  float RootMotionSpeed = 1;
  /// Root motion also turns the body (the code then leaves the unarmed yaw alone); scene data.
  bool RootMotionRotation = true;
  /// Hidden child whose forward is the desired movement direction; created at start-up.
  Ref<Transform> DirectionTransform;

  // ---- runtime locomotion state ----
  /// Speed factor: 0 at rest, about 0.5 walking, up to 1.5 running unarmed; written by locomotion.
  float VelocityMultiplier = 0;
  /// This frame's forward movement input, −1..1; written by input handling.
  float VerticalY = 0;
  /// This frame's sideways movement input, −1..1; written by input handling.
  float HorizontalX = 0;
  /// Current lean value fed to "bodyrotation"; written by locomotion.
  float BodyRotation = 0;
  /// (HorizontalX, 0, VerticalY); written each frame by locomotion.
  Vector3 DesiredDirection;
  /// The camera's heading (its rotation with x and z zeroed); written each frame by input handling.
  Quaternion DesiredCameraRotation = Quaternion::identity();
  /// Degrees between world up and the ground normal below; written by locomotion.
  float GroundAngle = 0;
  /// Sliding down a slope too steep to stand on; written by locomotion.
  bool IsSliding = false;
  /// Current slide speed, m/s; written by locomotion.
  float SlidingVelocity = 0;
  /// Last hit of the step probe; written by locomotion.
  RaycastHit Step_Hit;
  /// A step lift is in progress (from the step's face until the feet reach its top); written by locomotion.
  bool AdjustHeight = false;
  /// Jump lock: set on a jump, cleared 2 s later (distinct from IsJumping); written by input handling.
  bool isJumping = false;

  // ---- Death Events ----
  /// On death, put the ragdoll controller into its Ragdolled state; scene data.
  bool RagdollWhenDie = false;
  /// On death, ask the camera rig for slow motion; scene data.
  bool SlowmotionWhenDie = false;

  // ---- Ground Check Settings ----
  /// Layers that count as ground and walls for every probe of the character; scene data.
  LayerMask WhatIsGround;
  /// Half-extent of the ground-check box along the character's x and z, metres; scene data.
  float GroundCheckRadious = 0.1f;
  /// Height of the box centre above the character's origin, metres; scene data.
  float GroundCheckHeighOfsset = 0;
  /// Half-extent of the box along the character's up axis, metres; scene data.
  float GroundCheckSize = 1;

  // ---- Step Settings ----
  /// Enables step probing and lifting; scene data.
  bool EnableStepCorrection = true;
  /// Height above the origin where the step probe starts, metres; scene data.
  float FootstepHeight = 0.55f;
  /// Forward distance of the step probe, and the lift's height above the hit, metres; scene data.
  float ForwardStepOffset = 0.3f;
  /// The step probe is FootstepHeight − StepHeight long, metres; scene data.
  float StepHeight = 0.05f;

  // ---- Footstep Settings ----
  /// Footstep interval, seconds weighted by speed; scene data.
  float MaxFootstepTime = 0.45f;
  /// Footstep accumulator, seconds; written by the footsteps.
  float currentFootstepTime = 0;
  /// The character's audio source; found at start-up.
  Ref<AudioSource> AudioS;
  /// Footstep sounds per ground tag; scene data.
  std::vector<FootstepAudios> FootstepAudioClips;

  // ---- Punch Attacks Settings ----
  /// Unarmed fire input punches; scene data.
  bool EnabledPunchAttacks = false;
  /// Seconds since the current attack began (IsAttacking clears at 0.7 s); written by input handling.
  float currenttimetodisable_isattacking = 0;
  /// Effect template spawned where a punch hits; scene data.
  Ref<GameObject> PunchCollisionParticle;

  // ---- Weapons Settings ----
  /// Layers the weapons' aim ray can hit (each weapon copies it when it starts); scene data.
  LayerMask CrosshairHitMask;
  /// Pivot that carries the weapons held in the hands; scene data.
  Ref<GameObject> PivotWeapons;
  /// The aim-rotation component on PivotWeapons; found at start-up.
  Ref<WeaponAimRotationCenter> WeaponPositions;
  /// The weapons in the hands; a weapon's WeaponSwitchID is its index here; scene data.
  std::vector<Ref<Weapon>> Weapons;
  /// The weapon currently held, or none; written by weapon handling.
  Ref<Weapon> WeaponInUse;
  /// Index into Weapons of the selected weapon, −1 unarmed; written by weapon handling.
  int WeaponID = -1;
  /// Weight of animation layer 1, eased toward 1 while armed; written by locomotion.
  float IsArmedWeight = 0;
  /// Hidden right-hand target for the arm IK; created at start-up.
  Ref<Transform> IKPositionRightHand;
  /// Hidden left-hand target for the arm IK; created at start-up.
  Ref<Transform> IKPositionLeftHand;
  /// Upper-body anchor (weapon pivot, look-at origin, camera target); scene data, else the rig's upper chest.
  Ref<Transform> HumanoidSpine;
  /// Current arm IK weight, 0..1; written by the IK.
  float WeightIK = 0;

  // ---- Pick Up Weapons ----
  /// Layers the pickup probe sees; set at start-up.
  LayerMask WeaponLayer;

  // ---- States (read by other components every frame) ----
  /// Hit points; 0 or less kills the character.
  float Health = 100;
  /// Latched on death; the character never clears it.
  bool IsDead = false;
  /// Locomotion lock: no input, turning, weapons or arm IK while set.
  bool DisableAllMove = false;
  /// Ground movement allowed; set at every physics step on the ground.
  bool CanMove = false;
  /// Movement input present.
  bool IsMoving = false;
  /// Run input held.
  bool IsRunning = false;
  /// Crouching.
  bool IsCrouched = false;
  /// In the first 0.5 s of a jump.
  bool IsJumping = false;
  /// Result of the ground check; a step lift in progress counts as on the ground.
  bool IsGrounded = true;
  /// A punch is in progress.
  bool IsAttacking = false;
  /// WeaponID is not −1.
  bool IsArmed = false;
  /// Aiming toggled on; read by the camera rig and HUD.
  bool IsAiming = false;
  /// A weapon on the ground is under the crosshair; read by the HUD and input system.
  bool ToPickupWeapon = false;
  /// A roll is in progress.
  bool IsRolling = false;
  /// Driving a vehicle.
  bool IsDriving = false;
  /// Inside a vehicle's entry area; read by the HUD and input system.
  bool ToEnterVehicle = false;
  /// Copy of the held weapon's CanShoot.
  bool CanShoot = false;
  /// A reload animation is running.
  bool IsReloading = false;
  /// Result of the wall probe.
  bool WallInFront = false;
  /// Arm IK wanted.
  bool InverseKinematics = true;
  /// The vehicle whose entry area the character is in, or none.
  Ref<Vehicle> VehicleInArea;

  // ---- operations other components call ----
  /// Locks locomotion: zeroes the movement input and sets DisableAllMove.
  void DisableLocomotion();
  /// Locks locomotion for `time` seconds of game time (then "EnableMove" runs by name).
  void DisableLocomotionForTime(float time);
  /// Releases the locomotion lock.
  void EnableMove();

  // ---- entry points called by name (animation clips, scheduler) ----
  /// Clip: ground movement stops.
  void nomove();
  /// Clip (get-up, roll end...): releases the lock and allows ground movement.
  void move();
  /// Clip: the roll begins (arm IK off).
  void roll();
  /// Clip: the roll ends (arm IK back on, ground movement allowed).
  void rollout();
  /// Clip: arm IK on.
  void ik();
  /// Clip: arm IK off.
  void noik();
  /// Clip: completes a reload of the held weapon.
  void reload();
  /// Clip: ejects a casing from the held weapon.
  void bulletcasing();
  /// Clip: applies an uppercut hit.
  void uppunch();
  /// Clip: applies a right-hand punch hit.
  void Rpunch();
  /// Clip: applies a left-hand punch hit.
  void Lpunch();
  /// Scheduler, 0.5 s after a jump: IsJumping = false.
  void _disablejump();
  /// Scheduler, 1 s after a roll request: IsRolling = false.
  void _disableroll();
  /// By name: switches to the next weapon.
  void _NextWeapon();
  /// By name: switches to the previous weapon.
  void _PreviousWeapon();
  /// By name: kicks the held weapon's position pivot.
  void WeaponRecoil();

 protected:
  /// Set-up: companions, layers, camera, spine anchor, weapons put away, hidden helper objects.
  void Start() override;
  /// Per-frame driver: death freeze, or the character's routines in their fixed order, then the lock.
  void Update() override;
  /// Per-step driver: locomotion and step correction unless dead.
  void FixedUpdate() override;
  /// Root-motion pass of the animator.
  void OnAnimatorMove() override;
  /// IK pass of the animator.
  void OnAnimatorIK(int layerIndex) override;
  /// After the frame's pose: how the standing feet meet the stairs, for the play tally (stairs_stance.cpp).
  void LateUpdate() override;
  /// Vehicle entry areas, dead zones and ragdoll zones the character walks into (hazard_zones.cpp).
  void OnTriggerEnter(Collider* other) override;
  /// Leaving a vehicle's entry area (hazard_zones.cpp).
  void OnTriggerExit(Collider* other) override;
  /// Solid dead zones and ragdoll zones the character touches (hazard_zones.cpp).
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void DeathFreeze();
  void ApplyLocomotionLock();
  void PutWeaponsAway();
  Transform* CreateHiddenHelper(std::string_view name);

  // The character's routines, in driver order; each concern's .cpp defines its own.
  void Inputs();
  void Rotate();
  void FootstepsTimer();
  void WeaponControl();
  void DriveControl();
  void PickUpWeapons();
  void WeaponIKControl();
  void FootPlacementIKController();
  void Movement();
  void StepCorrect();
  void RootMotionMove();
  void WeaponIK(int layerIndex);

  // Called by the entry points and by input handling.
  void SwitchWeapons(SwitchDirection direction);

  // Input handling helpers (input_handling.cpp) and the calls it makes into
  // punches and weapons, which their own work fills.
  void DeathCheck();
  void CrouchInput();
  void GroundCheck();
  void WallProbe(float dt);
  void JumpInput();
  void RollInput();
  void AttackTimer(float dt);
  void WeaponSwitchInput();
  void RagdollOnDeath();
  void WeaponInput();
  void PunchAttack();
  /// One punch's impact: renews the attack, lunges forward, and feels ahead of `forearm` for a hit.
  void PunchImpact(HumanBodyBones forearm, float lungeSpeed, float shake);
  void PullWeaponTrigger();
  /// Jump lock: waits 2 s of game time, then clears isJumping.
  Routine DisJumpp();

  // Locomotion helpers (locomotion.cpp).
  void SlopeSlide();
  /// Sets the body's velocity to `commanded` + up × its current world-y speed.
  void SetVelocityKeepingVertical(Vector3 commanded);

  /// Nearest hit of a ray against WhatIsGround that is not part of the character itself.
  bool ProbeGround(Vector3 origin, Vector3 direction, float length, RaycastHit& hit) const;
  /// True when the collider belongs to the character (its capsule, ragdoll limbs, held items).
  bool IsOwnCollider(const Collider* c) const;
  /// A weapon is held (WeaponInUse refers to a live weapon).
  bool HoldsWeapon() const;

  // The top of the step being climbed, as the step probe last saw it (locomotion.cpp).
  Vector3 liftTop_;
  // The normal of the ground below at the last slope probe that hit (locomotion.cpp).
  Vector3 slideNormal_ = Vector3::up;
  // The step probe found ground ahead too steep to stand on, and its normal (locomotion.cpp).
  bool steepAhead_ = false;
  Vector3 steepAheadNormal_ = Vector3::up;
};

}  // namespace vesk
