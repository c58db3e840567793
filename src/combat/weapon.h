#pragma once
// A firearm. It sits in the player's hand (listed in the character's Weapons
// and carried by one of the weapon-position pivots) or lies in the world as
// a copy the player can pick up. It owns its magazine and reserve, the
// fire-rate gate, the spread, the bullets it spawns, the muzzle flash, the
// ejected casing, the recoil kick of its pivot, the slide and its sounds. It
// never reads input: the player character pulls the trigger and reloads.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/core/reflect.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/ui/sprite.h"

namespace vesk {

class AudioSource;
class CamPivotController;
class GameObject;
class Transform;
class WeaponAimRotationCenter;
struct RaycastHit;

/// How the trigger fires.
enum class WeaponFireMode : int {
  /// Fires at Fire_Rate while the trigger is held.
  Auto = 0,
  /// Fires at Fire_Rate while held, and on each fresh press at most every 0.12 s.
  SemiAuto = 1,
  /// One shot, then the bolt is worked by the character's animation.
  BoltAction = 2,
  /// Six pellets per shot.
  Shotgun = 3,
};

/// What aiming does.
enum class WeaponAimMode : int {
  /// Aiming is not possible.
  None = 0,
  /// The camera moves to CameraAimingPosition and narrows to CameraFOV.
  CameraApproach = 1,
  /// As CameraApproach, and the HUD shows ScopeTexture.
  Scope = 2,
};

/// Editor-only drawing settings of a weapon (hand and muzzle markers); not used while the game runs.
struct GizmosSettings {
  /// Draw the hand grip markers.
  bool ShowHandMarkers = true;
  /// Draw the muzzle marker.
  bool ShowMuzzleMarker = true;
  /// Colour of the markers.
  Color MarkerColor = Color(1, 0, 0, 1);

  static void Reflect(RecordBuilder<GizmosSettings>& b) {
    b.Field(VESK_MEMBER(GizmosSettings, ShowHandMarkers))
        .Field(VESK_MEMBER(GizmosSettings, ShowMuzzleMarker))
        .Field(VESK_MEMBER(GizmosSettings, MarkerColor));
  }
};

class Weapon : public Behaviour {
  VESK_COMPONENT(Weapon, Behaviour)

 public:
  /// Registers the fields and the by-name methods with the type registry.
  static void Reflect(TypeBuilder<Weapon>& t);
  /// The weapon's setup in the debug view: the left hand's grip, the muzzle and its aim ray.
  void OnDrawGizmos(DebugDraw& draw) const override;

  /// Runs after the input system and before the character: the character pulls the trigger on
  /// the gate this frame's timer has just opened, so shots come exactly Fire_Rate apart.
  static constexpr int kExecutionOrder = -10;
  /// How far short of Fire_Rate the gate's timer may be and still open, seconds: the rounding of a
  /// sum of frame times.
  static constexpr float kFireRateTolerance = 1e-3f;
  /// Pellets of one shotgun shot.
  static constexpr int kShotgunPellets = 6;
  /// Reach of the aim ray, metres.
  static constexpr float kAimRayLength = 500.0f;
  /// Seconds after a shot at which the recoil kicks the pivot ("WeaponRecoil" by name).
  static constexpr float kRecoilDelay = 0.06f;
  /// Lifetimes of what a shot spawns, seconds.
  static constexpr float kBulletSeconds = 10.0f;
  static constexpr float kMuzzleFlashSeconds = 2.0f;
  static constexpr float kCasingSeconds = 5.0f;

  /// Layers the aim ray can hit; copied at start-up from the player's CrosshairHitMask.
  LayerMask CrosshairHitMask;
  /// The scene's weapon pivot component; found at start-up.
  Ref<WeaponAimRotationCenter> WeaponAimPositions;
  /// The scene's camera rig; found at start-up.
  Ref<CamPivotController> MyPivotCamera;
  /// Transform of the camera rig's camera; found at start-up.
  Ref<Transform> MyCamera;
  /// Name shown by the HUD; scene data.
  std::string WeaponName;
  /// Index of this weapon's slot in the player's Weapons (world copies carry the same); scene data.
  int WeaponSwitchID = 0;
  /// Which pivot of the WeaponAimRotationCenter holds this weapon; scene data.
  int WeaponPositionID = 0;
  /// The player owns this weapon; scene data, set by picking up a world copy.
  bool Unlocked = false;
  /// Magazine capacity, bullets; scene data.
  int BulletsPerMagazine = 10;
  /// Reserve bullets outside the magazine; scene data, written by shooting, reloads and pickups.
  int TotalBullets = 150;
  /// Bullets in the magazine; scene data, written by shooting and reloads.
  int BulletsAmounts = 10;
  /// Minimum time between two trigger pulls, seconds; scene data.
  float Fire_Rate = 0.3f;
  /// Seconds since the last shot (the gate's timer); written each frame.
  float CurrentFireRateToShoot = 0;
  /// Rate at which the spread decays, per second; scene data.
  float Precision = 0.5f;
  /// Spread added per shot; for shotguns also the pellet scatter; scene data.
  float LossOfAccuracyPerShot = 1.0f;
  /// Current spread (also the HUD crosshair size); written by shots and their recovery.
  float ShotErrorProbability = 0;
  /// Bullet template (carries a Bullet); scene data.
  Ref<GameObject> BulletPrefab;
  /// Muzzle-flash effect template; scene data.
  Ref<GameObject> MuzzleFlashParticlePrefab;
  /// The muzzle: where bullets and the flash appear; scene data.
  Ref<Transform> Shoot_Position;
  /// Firing behaviour; scene data.
  WeaponFireMode FireMode = WeaponFireMode::Auto;
  /// What aiming does; scene data.
  WeaponAimMode AimMode = WeaponAimMode::None;
  /// Camera offset while aiming, metres: x along the weapon's right, y along its up, z along the rig's
  /// forward, from the weapon's position; scene data.
  Vector3 CameraAimingPosition{0, 0.1f, -0.2f};
  /// Scope overlay shown while aiming in Scope mode; scene data.
  std::shared_ptr<Sprite> ScopeTexture;
  /// Camera field of view while aiming, degrees; scene data.
  float CameraFOV = 30;
  /// Aiming this weapon looks through its scope: the Scope aim mode with a scope picture.
  bool LooksThroughScope() const { return AimMode == WeaponAimMode::Scope && ScopeTexture != nullptr; }
  /// The fire-rate gate is open; written each frame and by shots.
  bool CanShoot = false;
  /// A shot was fired and the gate has not reopened since; written by shots and the gate.
  bool IsShooted = false;
  /// Run the pivot spring-back, slide kick and recoil; scene data.
  bool GenerateProceduralAnimation = true;
  /// Backward kick of the pivot per shot, metres; scene data.
  float RecoilForce = 0.1f;
  /// Sideways turn of the pivot per shot, degrees; scene data.
  float RecoilForceRotation = 20;
  /// The slide or bolt part, also where casings appear; scene data.
  Ref<Transform> GunSlider;
  /// How far the slide moves back on a shot, metres; scene data.
  float SliderMovementOffset = 0;
  /// The slide's rest local position; recorded at start-up.
  Vector3 SliderStartLocalPosition;
  /// Ejected-casing template; scene data.
  Ref<GameObject> BulletCasingPrefab;
  /// Grip point for the left hand; scene data.
  Ref<Transform> IK_Position_LeftHand;
  /// Shot sound; scene data.
  std::shared_ptr<AudioClip> ShootAudio;
  /// Reload sound; scene data.
  std::shared_ptr<AudioClip> ReloadAudio;
  /// Editor-only drawing settings; scene data.
  GizmosSettings GizmosVisualizationSettings;

  /// Fires if the gate is open (Shot, then IsShooted).
  void PullTrigger();
  /// Fires one shot unconditionally; callers make sure the magazine holds a bullet.
  void Shot();
  /// Ejects one casing from the slide.
  void EmitBulletCasing();
  /// Refills the magazine from the reserve (the bullets left in it are not returned) and plays the reload
  /// sound.
  void Reload();
  /// The delayed recoil: kicks this weapon's pivot back and aside and shakes the camera. Runs by name.
  void WeaponRecoil();
  /// Per frame: the fire-rate gate, the empty-magazine lock and the spread recovery.
  void WeaponControl();
  /// Per frame: the pivot's spring back to its rest pose and the slide's return.
  void ProceduralAnimation();

  /// The pivot that holds this weapon (entry WeaponPositionID), or null.
  Transform* PositionPivot() const;

 protected:
  /// Finds the camera rig, the pivot component and the player's aim mask; records the slide; opens the gate.
  void Start() override;
  /// WeaponControl, then ProceduralAnimation when enabled.
  void Update() override;

 private:
  // One aimed bullet, one shotgun pellet, and the parts every shot shares
  // (flash, counts, slide, recoil, sound).
  void ShotSingle();
  void ShotPellet();
  void ShotTail();
  GameObject* SpawnBullet(Vector3 position, Quaternion rotation, Vector3 finalPoint, Vector3 normal);
  bool AimRay(Vector3 direction, RaycastHit& hit) const;
  AudioSource* Audio() const;
};

}  // namespace vesk

VESK_ENUM(vesk::WeaponFireMode, "Auto", "SemiAuto", "BoltAction", "Shotgun")
VESK_ENUM(vesk::WeaponAimMode, "None", "CameraApproach", "Scope")
