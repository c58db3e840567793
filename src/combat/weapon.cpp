// The weapon's start-up, fire-rate gate, spread, shots, casings, recoil,
// procedural animation and reload.
#include "combat/weapon.h"

#include "camera/cam_pivot_controller.h"
#include "combat/bullet.h"
#include "combat/weapon_aim_rotation_center.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/debug_draw.h"
#include "platform/core/game_object.h"
#include "platform/core/play_tally.h"
#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "player/third_person_controller.h"

namespace vesk {

// Each frame the weapon advances a timer that opens the fire gate, lets the spread shrink and
// eases the pivot and slide back to rest. A trigger pull passes the gate, casts an aim ray from
// the view, turns the muzzle to what it hit and spawns bullets; a shared tail then takes one
// round, shuts the gate and starts flash, sound and delayed recoil. Start must run first, because
// it finds the camera rig, pivots and aim mask and records the slide's rest position.
VESK_REGISTER(Weapon)

void Weapon::Reflect(TypeBuilder<Weapon>& t) {
  t.Purpose(
      "A firearm: magazine and reserve, fire rate and mode, aiming, recoil, shots, flash, casings and "
      "sounds.");
  using W = Weapon;
  t.ExecutionOrder(kExecutionOrder);
  t.Hidden(VESK_MEMBER(W, CrosshairHitMask))
      .Hidden(VESK_MEMBER(W, WeaponAimPositions))
      .Hidden(VESK_MEMBER(W, MyPivotCamera))
      .Hidden(VESK_MEMBER(W, MyCamera))
      .Field(VESK_MEMBER(W, WeaponName))
      .Field(VESK_MEMBER(W, WeaponSwitchID))
      .Field(VESK_MEMBER(W, WeaponPositionID))
      .Field(VESK_MEMBER(W, Unlocked))
      .Field(VESK_MEMBER(W, BulletsPerMagazine))
      .Field(VESK_MEMBER(W, TotalBullets))
      .Field(VESK_MEMBER(W, BulletsAmounts))
      .Field(VESK_MEMBER(W, Fire_Rate))
      .Unit("seconds")
      .Hidden(VESK_MEMBER(W, CurrentFireRateToShoot))
      .Unit("seconds")
      .Field(VESK_MEMBER(W, Precision))
      .Field(VESK_MEMBER(W, LossOfAccuracyPerShot))
      .Hidden(VESK_MEMBER(W, ShotErrorProbability))
      .Field(VESK_MEMBER(W, BulletPrefab))
      .Field(VESK_MEMBER(W, MuzzleFlashParticlePrefab))
      .Field(VESK_MEMBER(W, Shoot_Position))
      .Field(VESK_MEMBER(W, FireMode))
      .Field(VESK_MEMBER(W, AimMode))
      .Field(VESK_MEMBER(W, CameraAimingPosition))
      .Field(VESK_MEMBER(W, ScopeTexture))
      .EditableWhen("AimMode", "Scope")
      .Field(VESK_MEMBER(W, CameraFOV))
      .Unit("degrees")
      .Hidden(VESK_MEMBER(W, CanShoot))
      .Hidden(VESK_MEMBER(W, IsShooted))
      .Field(VESK_MEMBER(W, GenerateProceduralAnimation))
      .Field(VESK_MEMBER(W, RecoilForce))
      .Unit("metres")
      .Field(VESK_MEMBER(W, RecoilForceRotation))
      .Unit("degrees")
      .Field(VESK_MEMBER(W, GunSlider))
      .Field(VESK_MEMBER(W, SliderMovementOffset))
      .Unit("metres")
      .Hidden(VESK_MEMBER(W, SliderStartLocalPosition))
      .Field(VESK_MEMBER(W, BulletCasingPrefab))
      .Field(VESK_MEMBER(W, IK_Position_LeftHand))
      .Field(VESK_MEMBER(W, ShootAudio))
      .Field(VESK_MEMBER(W, ReloadAudio))
      .Field(VESK_MEMBER(W, GizmosVisualizationSettings));
  // Invoke in ShotTail finds WeaponRecoil by its name, so the string there has to change along
  // with the method.
  t.Method(VESK_MEMBER(W, PullTrigger))
      .Method(VESK_MEMBER(W, Shot))
      .Method(VESK_MEMBER(W, EmitBulletCasing))
      .Method(VESK_MEMBER(W, Reload))
      .Method(VESK_MEMBER(W, WeaponRecoil));
}

namespace {

// The view the weapon aims from: the rig's camera, else the muzzle, else the weapon itself.
Transform* ViewOf(const Weapon& w) {
  if (Transform* cam = w.MyCamera) return cam;
  if (Transform* muzzle = w.Shoot_Position) return muzzle;
  return w.transform();
}

Vector3 RandomVector(float bound) {
  const float a = Random::Range(-bound, bound);
  const float b = Random::Range(-bound, bound);
  const float c = Random::Range(-bound, bound);
  return {a, b, c};
}

}  // namespace

void Weapon::Start() {
  MyPivotCamera = FindObjectOfType<CamPivotController>();
  if (CamPivotController* rig = MyPivotCamera) {
    if (Camera* cam = rig->mCamera) MyCamera = cam->transform();
  }
  WeaponAimPositions = FindObjectOfType<WeaponAimRotationCenter>();
  if (ThirdPersonController* player = FindObjectOfType<ThirdPersonController>())
    CrosshairHitMask = player->CrosshairHitMask;
  if (Transform* slider = GunSlider) SliderStartLocalPosition = slider->localPosition();
  // The gate opens on the first frame.
  CurrentFireRateToShoot = Fire_Rate;
}

void Weapon::Update() {
  WeaponControl();
  if (GenerateProceduralAnimation) ProceduralAnimation();
}

void Weapon::WeaponControl() {
  const float dt = Time::deltaTime();
  if (!CanShoot) {
    // The timer runs only while the gate is shut, and the excess is dropped when it opens: at 0.03
    // s frames a 0.1 s rate needs four frames, so shots come 0.12 s apart.
    CurrentFireRateToShoot += dt;
    // Frames that add up to the fire rate only within float rounding (three
    // 0.0333 s frames for 0.1 s) open the gate rather than wait one more.
    if (CurrentFireRateToShoot >= Fire_Rate - kFireRateTolerance) {
      CurrentFireRateToShoot = 0;
      CanShoot = true;
      IsShooted = false;
    }
  }
  // An empty magazine holds the gate shut; after a reload the timer runs a
  // full Fire_Rate before it opens.
  if (BulletsAmounts == 0) {
    CanShoot = false;
    CurrentFireRateToShoot = 0;
  }
  // Each frame removes a share of what is left, so the spread fades quickly at first and then
  // slowly: with Precision 0.5 and a 0.02 s frame, 1.0 becomes 0.99.
  ShotErrorProbability = Mathf::Lerp(ShotErrorProbability, 0.0f, Precision * dt);
}

void Weapon::ProceduralAnimation() {
  const float dt = Time::deltaTime();
  WeaponAimRotationCenter* positions = WeaponAimPositions;
  Transform* pivot = PositionPivot();
  // Only a weapon held on the pivots springs them back: a copy lying in the
  // world would otherwise pull on the pivot of the weapon in the hand too.
  if (positions && pivot && transform()->IsChildOf(positions->transform())) {
    // The cast cannot wrap, since Pivot returns null for a negative index. The size check covers
    // pivots that have no recorded rest pose yet.
    const auto i = static_cast<size_t>(WeaponPositionID);
    if (i < positions->_storedLocalPositions.size() && i < positions->_storedLocalRotations.size()) {
      pivot->SetLocalPosition(
          Vector3::Lerp(pivot->localPosition(), positions->_storedLocalPositions[i], dt * 20.0f));
      pivot->SetLocalRotation(
          Quaternion::Lerp(pivot->localRotation(), positions->_storedLocalRotations[i], dt * 20.0f));
    }
  }
  // The slide comes forward again while there is a round to chamber; a
  // bolt-action's bolt is worked by the character's animation instead.
  Transform* slider = GunSlider;
  // On an empty magazine the slide stays where the last shot left it. Otherwise it returns at a
  // steady 0.35 per second, so an offset of 0.07 closes in 0.2 s.
  if (slider && BulletsAmounts >= 1 && FireMode != WeaponFireMode::BoltAction)
    slider->SetLocalPosition(
        Vector3::MoveTowards(slider->localPosition(), SliderStartLocalPosition, dt * 0.35f));
}

void Weapon::PullTrigger() {
  // The gate is checked here and not in Shot, so a direct call to Shot ignores Fire_Rate; the
  // character uses that for quick semi-automatic presses.
  if (!CanShoot) return;
  Shot();
  IsShooted = true;
}

void Weapon::Shot() {
  // A shot needs a round in the magazine; a call by name on an empty one fires nothing.
  if (BulletsAmounts <= 0) return;
  // All six pellets leave before ShotTail runs once, so a shotgun blast costs one round and makes
  // one flash and one sound.
  if (FireMode == WeaponFireMode::Shotgun) {
    for (int i = 0; i < kShotgunPellets; ++i) ShotPellet();
  } else {
    ShotSingle();
  }
  ShotTail();
}

bool Weapon::AimRay(Vector3 direction, RaycastHit& hit) const {
  Transform* view = ViewOf(*this);
  float distance = 0;
  if (CamPivotController* rig = MyPivotCamera) distance = rig->Distance;
  // The ray starts half the rig's distance ahead of the view: with a Distance of 4 it begins 2 m
  // forward and misses whatever lies nearer to the camera.
  const Vector3 origin = view->position() + view->forward() * (distance / 2.0f);
  hit = RaycastHit{};
  // Scatter can cancel the forward vector, and a zero vector gives no direction to cast along. The
  // reset above leaves default values in the hit.
  if (direction.sqrMagnitude() == 0.0f) return false;
  return Physics::Raycast(origin, direction, hit, kAimRayLength, CrosshairHitMask.value,
                          QueryTriggerInteraction::Ignore);
}

void Weapon::ShotPellet() {
  Transform* view = ViewOf(*this);
  const Vector3 scatter = RandomVector(LossOfAccuracyPerShot);
  // Each pellet adds this, so a blast adds 30 times LossOfAccuracyPerShot: 1.5 for a value of
  // 0.05. Pellet scatter itself does not read ShotErrorProbability, so it does not grow from blast
  // to blast.
  ShotErrorProbability += 5.0f * LossOfAccuracyPerShot;
  RaycastHit hit;
  Transform* muzzle = Shoot_Position;
  if (AimRay(view->forward() + scatter, hit)) {
    // The muzzle has to turn before its rotation is read below, because the bullet takes that
    // rotation and must point from the muzzle, not the camera, to the spot that was hit.
    if (muzzle) muzzle->LookAt(hit.point);
    const Transform* from = muzzle ? muzzle : transform();
    SpawnBullet(from->position(), from->rotation(), hit.point, hit.normal);
  } else {
    const Quaternion q = view->rotation();
    const float l = LossOfAccuracyPerShot;
    const float dx = Random::Range(-l, l);
    const float dy = Random::Range(-l, l);
    const float dz = Random::Range(-l, l);
    const float dw = Random::Range(-l, l);
    const Quaternion scattered =
        Quaternion::NormalizeSafe(Quaternion(q.x + dx, q.y + dy, q.z + dz, q.w + dw));
    const Transform* from = muzzle ? muzzle : transform();
    SpawnBullet(from->position(), scattered, Vector3::zero, Vector3::zero);
  }
}

void Weapon::ShotSingle() {
  Transform* view = ViewOf(*this);
  // The spread built up by earlier shots sets the bound, halved: a spread of 1.0 allows 0.5 per
  // axis. This shot's own share is added after the ray, so it widens only later shots.
  const Vector3 spread = RandomVector(ShotErrorProbability / 2.0f);
  RaycastHit hit;
  const bool aimed = AimRay(view->forward() + spread, hit);
  Transform* muzzle = Shoot_Position;
  if (muzzle) {
    if (aimed)
      muzzle->LookAt(hit.point);
    else
      muzzle->SetRotation(view->rotation());
  }
  ShotErrorProbability += LossOfAccuracyPerShot;
  const Transform* from = muzzle ? muzzle : transform();
  SpawnBullet(from->position(), from->rotation(), hit.point, hit.normal);
  // A bolt-action ejects its casing later, when the character's animation calls bulletcasing.
  if (FireMode == WeaponFireMode::Auto || FireMode == WeaponFireMode::SemiAuto) EmitBulletCasing();
}

void Weapon::ShotTail() {
  IsShooted = true;
  Transform* view = ViewOf(*this);
  Transform* muzzle = Shoot_Position;
  // Aiming may have left the muzzle turned toward a hit point. It is set back to the view after
  // the bullets have taken their rotation and before the flash copies it.
  if (muzzle) muzzle->SetRotation(view->rotation());
  if (GameObject* flash = MuzzleFlashParticlePrefab) {
    const Transform* from = muzzle ? muzzle : transform();
    if (GameObject* copy = Instantiate(flash, from->position(), from->rotation(), transform()))
      Destroy(copy, kMuzzleFlashSeconds);
  }
  BulletsAmounts -= 1;
  if (PlayTally* tally = PlayTally::Current()) tally->CountShot(WeaponName);
  CurrentFireRateToShoot = 0;
  CanShoot = false;
  if (GenerateProceduralAnimation) {
    if (Transform* slider = GunSlider) {
      // The kick is set from the rest position, not added to the current one, so rapid shots do
      // not pile up: rest z 0.10 with an offset of 0.03 gives 0.07 each time.
      const Vector3 rest = SliderStartLocalPosition;
      slider->SetLocalPosition(Vector3(rest.x, rest.y, rest.z - SliderMovementOffset));
    }
    Invoke("WeaponRecoil", kRecoilDelay);
  }
  if (ShootAudio) {
    if (AudioSource* audio = Audio()) {
      audio->pitch = Random::Range(0.9f, 1.1f);
      audio->PlayOneShot(ShootAudio);
    }
  }
}

GameObject* Weapon::SpawnBullet(Vector3 position, Quaternion rotation, Vector3 finalPoint, Vector3 normal) {
  GameObject* prefab = BulletPrefab;
  if (!prefab) return nullptr;
  GameObject* copy = Instantiate(prefab, position, rotation);
  if (!copy) return nullptr;
  // A template without a Bullet still spawns and is removed after its lifetime, but gets no target
  // point and is not counted.
  if (Bullet* bullet = copy->GetComponent<Bullet>()) {
    if (PlayTally* tally = PlayTally::Current()) ++tally->bulletsSpawned;
    bullet->FinalPoint = finalPoint;
    bullet->DestroyBulletRotation = normal;
  }
  Destroy(copy, kBulletSeconds);
  return copy;
}

void Weapon::EmitBulletCasing() {
  GameObject* prefab = BulletCasingPrefab;
  if (!prefab) return;
  // Casings leave the slide; a weapon without one ejects them at its own origin.
  Transform* slider = GunSlider;
  const Vector3 at = slider ? slider->position() : transform()->position();
  GameObject* copy = Instantiate(prefab, at, transform()->rotation());
  if (!copy) return;
  copy->transform()->hideFlags |= HideInHierarchy;
  Destroy(copy, kCasingSeconds);
}

void Weapon::Reload() {
  const int before = BulletsAmounts;
  if (BulletsAmounts < BulletsPerMagazine) {
    // A full load comes off the reserve whatever was left in the magazine: 3 rounds left, capacity
    // 10 and reserve 150 become 10 and 140.
    if (TotalBullets >= BulletsPerMagazine) {
      TotalBullets -= BulletsPerMagazine;
      BulletsAmounts = BulletsPerMagazine;
    } else {
      BulletsAmounts = TotalBullets;
      TotalBullets = 0;
    }
  }
  // Only a reload that adds rounds is counted, though the sound below plays even for a full
  // magazine.
  if (BulletsAmounts > before)
    if (PlayTally* tally = PlayTally::Current()) ++tally->reloads;
  if (ReloadAudio) {
    if (AudioSource* audio = Audio()) audio->PlayOneShot(ReloadAudio);
  }
}

void Weapon::WeaponRecoil() {
  if (Transform* pivot = PositionPivot()) {
    // Translate goes first because it uses the pivot's own axes: turning first would swing the
    // backward push sideways. Shots fired before the spring has finished add to the remaining
    // offset.
    pivot->Translate(Vector3(0, 0, -RecoilForce), Space::Self);
    pivot->Rotate(Vector3::up, -RecoilForceRotation, Space::Self);
  }
  // The shake does not depend on a pivot being found; a RecoilForce of 0.1 gives a strength of 2.
  if (CamPivotController* rig = MyPivotCamera) rig->Shake(RecoilForce * 20.0f);
}

Transform* Weapon::PositionPivot() const {
  WeaponAimRotationCenter* positions = WeaponAimPositions;
  return positions ? positions->Pivot(WeaponPositionID) : nullptr;
}

AudioSource* Weapon::Audio() const {
  return GetComponent<AudioSource>();
}

void Weapon::OnDrawGizmos(DebugDraw& draw) const {
  constexpr float kMarker = 0.08f;
  const Color color = GizmosVisualizationSettings.MarkerColor;
  if (GizmosVisualizationSettings.ShowHandMarkers)
    if (const Transform* grip = IK_Position_LeftHand)
      draw.Cross(grip->position(), kMarker, debug_colors::kLeftHand);
  if (GizmosVisualizationSettings.ShowMuzzleMarker) {
    if (const Transform* muzzle = Shoot_Position) {
      draw.Sphere(muzzle->position(), kMarker * 0.5f, color);
      draw.Ray(muzzle->position(), muzzle->forward(), 10.0f, debug_colors::kMuzzle);
    }
  }
}

}  // namespace vesk
