// The character's weapon handling: the fire, aim and reload input of the
// armed character, pulling the held weapon's trigger, the per-frame armed
// bookkeeping, picking up weapons lying in the world, switching through the
// weapon slots, and the handlers its animations call by name (reload
// finished, casing ejected, recoil).
#include <memory>
#include <string>
#include <vector>

#include "camera/cam_pivot_controller.h"
#include "combat/weapon.h"
#include "combat/weapon_aim_rotation_center.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/play_tally.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "player/third_person_animation.h"
#include "player/third_person_controller.h"
#include "player/vesk_input.h"

namespace vesk {

namespace {

using Button = VeskInput::Buttons;
using Anim = ThirdPersonAnimation;

/// Arm IK weight above which the hands hold the gun well enough to fire.
constexpr float kReadyWeightIK = 0.7f;
/// A semi-automatic weapon fires a fresh press at most this often, seconds.
constexpr float kSemiAutoTapSeconds = 0.12f;
/// Layer of the weapons lying in the world.
constexpr int kWorldWeaponLayer = 14;
/// How far the pivot tips forward on a switch, degrees; the IK steers it back.
constexpr float kSwitchTipDegrees = 30.0f;
/// Arm IK weight right after a switch.
constexpr float kSwitchWeightIK = 0.4f;

}  // namespace

// ---- input of the armed character ----

void ThirdPersonController::WeaponInput() {
  Weapon* w = WeaponInUse;
  if (!w) return;
  Animator* a = anim;

  if (VeskInput::GetButtonDown(Button::AmingButton)) IsAiming = !IsAiming;
  CanShoot = w->CanShoot;

  const bool ready = !IsRolling && !IsDriving && WeightIK > kReadyWeightIK;
  const bool shotHeld = VeskInput::GetButton(Button::ShotButton);
  if (shotHeld && ready && CanShoot) PullWeaponTrigger();
  if (w->FireMode == WeaponFireMode::SemiAuto && VeskInput::GetButtonDown(Button::ShotButton) && ready &&
      w->BulletsAmounts >= 1 && w->IsShooted && w->CurrentFireRateToShoot > kSemiAutoTapSeconds)
    w->Shot();

  if (IsRolling || IsDead || IsDriving || IsReloading || w->AimMode == WeaponAimMode::None) IsAiming = false;

  const bool canReload = w->TotalBullets >= 1 && !IsReloading;
  const bool reloadAsked =
      VeskInput::GetButtonDown(Button::ReloadButton) && w->BulletsAmounts < w->BulletsPerMagazine;
  const bool emptyHeld = shotHeld && w->BulletsAmounts == 0;
  if (canReload && (reloadAsked || emptyHeld)) {
    if (a) a->SetTrigger(Anim::reload);
    IsReloading = true;
  }
}

void ThirdPersonController::PullWeaponTrigger() {
  Weapon* w = WeaponInUse;
  if (!w) return;
  w->PullTrigger();
  if (w->FireMode == WeaponFireMode::BoltAction && w->IsShooted) {
    if (Animator* a = anim) a->SetTrigger(Anim::pullbolt);
  }
}

// ---- per frame ----

void ThirdPersonController::WeaponControl() {
  if (IsArmed) {
    if (Weapon* w = WeaponInUse; w && w->BulletsAmounts == 0) CanShoot = false;
  }
  IsArmed = WeaponID != -1;
  WeaponID = Mathf::Clamp(WeaponID, -1, static_cast<int>(Weapons.size()));
}

void ThirdPersonController::PickUpWeapons() {
  Camera* cam = MyCamera;
  if (!cam) {
    ToPickupWeapon = false;
    return;
  }
  Transform* view = cam->transform();
  float reach = 1.0f;
  if (CamPivotController* rig = MyPivotCamera) reach += rig->Distance;

  // The nearest thing under the crosshair that is not the character itself.
  Collider* seen = nullptr;
  for (const RaycastHit& h : Physics::RaycastAll(view->position(), view->forward(), reach, WeaponLayer.value,
                                                 QueryTriggerInteraction::Ignore)) {
    if (IsOwnCollider(h.collider.get())) continue;
    seen = h.collider.get();
    break;
  }
  if (!seen || seen->gameObject()->layer() != kWorldWeaponLayer) {
    ToPickupWeapon = false;
    return;
  }
  ToPickupWeapon = true;
  if (!VeskInput::GetButtonDown(Button::PickupButton)) return;

  Weapon* copy = seen->GetComponentInParent<Weapon>();
  if (!copy) {
    Log::Warning("The object '" + seen->gameObject()->name() +
                 "' lies on the Weapon layer but carries no Weapon; nothing to pick up.");
    return;
  }
  if (Weapons.empty()) {
    Log::Warning(
        "The Third Person Controller does not yet have any weapons registered to the ID:" +
        std::to_string(copy->WeaponSwitchID) +
        " don't you forget to link any existing weapons within the hand of the third person controller "
        "with this ID?");
    return;
  }
  const int id = copy->WeaponSwitchID;
  Weapon* slot =
      (id >= 0 && id < static_cast<int>(Weapons.size())) ? Weapons[static_cast<size_t>(id)].get() : nullptr;
  if (!slot) {
    // The copy stays where it lies, so the scene can be mended without losing it.
    Log::Warning("The weapon '" + copy->gameObject()->name() + "' has WeaponSwitchID " + std::to_string(id) +
                 ", which is no slot of the character's " + std::to_string(Weapons.size()) +
                 " weapons; it was not picked up.");
    return;
  }
  PlayTally* tally = PlayTally::Current();
  if (!slot->Unlocked) {
    slot->Unlocked = true;
    if (tally) tally->CountPickUp(slot->WeaponName);
  } else if (tally && copy->BulletsAmounts > 0) {
    // A weapon already held takes the copy's rounds as ammunition.
    tally->ammunitionCollected += copy->BulletsAmounts;
  }
  slot->TotalBullets += copy->BulletsAmounts;
  Destroy(copy->gameObject());
}

// ---- switching ----

void ThirdPersonController::SwitchWeapons(SwitchDirection direction) {
  IsAiming = false;
  if (IsReloading) return;

  if (GameObject* pivot = PivotWeapons) {
    Transform* p = pivot->transform();
    p->SetLocalEulerAngles(Vector3(p->localEulerAngles().x + kSwitchTipDegrees, 0, 0));
  }
  WeightIK = kSwitchWeightIK;

  const int n = static_cast<int>(Weapons.size());
  auto visit = [&](int i) {
    Weapon* w = Weapons[static_cast<size_t>(i)];
    if (!w) return;
    if (i != WeaponID) {
      w->gameObject()->SetActive(false);
    } else if (w->Unlocked) {
      w->gameObject()->SetActive(true);
      WeaponInUse = w;
    } else {
      // A locked slot is passed over: the selection moves on the same way.
      SwitchWeapons(direction);
    }
  };
  if (direction == SwitchDirection::Forward) {
    WeaponID += 1;
    for (int i = 0; i < n; ++i) visit(i);
  } else {
    WeaponID -= 1;
    for (int i = n - 1; i >= 0; --i) visit(i);
  }

  if (IsArmed) {
    IsAttacking = false;
    currenttimetodisable_isattacking = 0;
  }
  if (WeaponID == -2) WeaponID = n;
  if (WeaponID == n) {
    WeaponInUse.Reset();
    WeaponID = -1;
    IsArmed = false;
    InverseKinematics = false;
  } else if (WeaponID == -1) {
    WeaponInUse.Reset();
    InverseKinematics = false;
  } else {
    InverseKinematics = true;
  }
}

// ---- entry points called by name ----

void ThirdPersonController::reload() {
  if (!IsReloading) return;
  if (Weapon* w = WeaponInUse) w->Reload();
  IsReloading = false;
}

void ThirdPersonController::bulletcasing() {
  Weapon* w = WeaponInUse;
  if (w && w->BulletCasingPrefab) w->EmitBulletCasing();
}

void ThirdPersonController::WeaponRecoil() {
  Weapon* w = WeaponInUse;
  if (!w) return;
  if (WeaponAimRotationCenter* positions = WeaponPositions) {
    if (Transform* p = positions->Pivot(w->WeaponPositionID)) {
      p->Translate(Vector3(0, 0, -w->RecoilForce), Space::Self);
      p->Rotate(Vector3::up, -w->RecoilForceRotation, Space::Self);
    }
  }
  // The shot's camera kick. A weapon running its own procedural recoil
  // already kicks the camera for every shot; adding the opposite kick here
  // would cancel it and leave the view still with camera shake on, so the
  // animation's kick moves the view only for weapons that do not kick it
  // themselves.
  CamPivotController* rig = MyPivotCamera;
  if (rig && rig->CameraShakeWhenShooting && !w->GenerateProceduralAnimation)
    rig->rotX += rig->CameraShakeSensibility * -20.0f * w->RecoilForce;
}

}  // namespace vesk
