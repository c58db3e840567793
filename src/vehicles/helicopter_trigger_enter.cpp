#include "vehicles/helicopter_trigger_enter.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/heli/helicopter_controller.h"
#include "platform/physics/collider.h"
#include "player/third_person_controller.h"

namespace vesk {

namespace {
// The player character carries two marks: the "Player" tag and the character component.
bool IsPlayer(const Collider* c) {
  if (!c) return false;
  GameObject* go = c->gameObject();
  return go->CompareTag("Player") && go->GetComponent<ThirdPersonController>() != nullptr;
}

void SetActive(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}
}  // namespace

VESK_REGISTER(HelicopterTriggerEnter)

void HelicopterTriggerEnter::Reflect(TypeBuilder<HelicopterTriggerEnter>& t) {
  t.Purpose(
      "The helicopter's boarding area: the Board button seats the character and hands it the controls.");
  using C = HelicopterTriggerEnter;
  t.Field(VESK_MEMBER(C, GameManagerUI))
      .Field(VESK_MEMBER(C, TpsCamera))
      .Field(VESK_MEMBER(C, HelicopterUI))
      .Field(VESK_MEMBER(C, HelicopterCamera))
      .Field(VESK_MEMBER(C, HeliCon))
      .Field(VESK_MEMBER(C, ExitHeliPos))
      .Hidden(VESK_MEMBER(C, Playerr))
      .Hidden(VESK_MEMBER(C, isStayTrigger));
  t.Method(VESK_MEMBER(C, ToEnterHeli))
      .Method(VESK_MEMBER(C, EnterHelicopter))
      .Method(VESK_MEMBER(C, ExitHeli));
}

void HelicopterTriggerEnter::OnTriggerStay(Collider* other) {
  if (!IsPlayer(other)) return;
  Playerr = other->gameObject();
  isStayTrigger = true;
}

void HelicopterTriggerEnter::OnTriggerExit(Collider* other) {
  if (IsPlayer(other)) isStayTrigger = false;
}

void HelicopterTriggerEnter::ToEnterHeli() {
  if (isStayTrigger) EnterHelicopter();
}

void HelicopterTriggerEnter::EnterHelicopter() {
  if (HelicopterController* heli = HeliCon) heli->SetEnabled(true);
  SetActive(GameManagerUI, false);
  SetActive(TpsCamera, false);
  SetActive(HelicopterUI, true);
  SetActive(HelicopterCamera, true);
  GameObject* player = Playerr;
  if (!player) return;
  Transform* t = player->transform();
  t->SetParent(transform(), true);
  player->SetActive(false);
  // The character takes the helicopter's orientation, at its own size.
  t->SetLocalRotation(Quaternion::identity());
  t->SetLocalScale(Vector3::one);
}

void HelicopterTriggerEnter::ExitHeli() {
  HelicopterController* heli = HeliCon;
  // Leaving in the air is refused. Without a flight controller the helicopter
  // cannot have flown, so the character may always step out.
  if (heli && !heli->IsOnGround()) return;
  if (heli) heli->SetEnabled(false);
  SetActive(GameManagerUI, true);
  SetActive(TpsCamera, true);
  SetActive(HelicopterUI, false);
  SetActive(HelicopterCamera, false);
  if (GameObject* player = Playerr) {
    Transform* t = player->transform();
    if (Transform* exit = ExitHeliPos) t->SetPosition(exit->position());
    t->SetParent(nullptr, true);
    player->SetActive(true);
    // A root object now: it stands upright, facing the world's forward axis.
    t->SetLocalRotation(Quaternion::identity());
    t->SetLocalScale(Vector3::one);
  }
  isStayTrigger = false;
}

}  // namespace vesk
