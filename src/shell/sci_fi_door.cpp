/*
 * Slides two door leaves between a closed and an open place, both worked out once in Start. Each
 * frame Update measures the player's distance and eases the leaves toward one pair of places or
 * the other. The open places come from the leaf axes and DoorMovementLenght as they are in Start,
 * so a later change to either does not move them.
 */
#include "shell/sci_fi_door.h"

#include <algorithm>
#include <vector>

#include "platform/core/register.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "player/third_person_controller.h"

namespace vesk {

VESK_REGISTER(SciFiDoor)

void SciFiDoor::Reflect(TypeBuilder<SciFiDoor>& t) {
  t.Purpose("A sliding door that opens while the player is near.");
  using C = SciFiDoor;
  t.Field(VESK_MEMBER(C, PlayerDistanceToOpen))
      .Unit("metres")
      .Field(VESK_MEMBER(C, DoorMovementLenght))
      .Unit("metres")
      .Field(VESK_MEMBER(C, DoorSpeed))
      .Unit("per second")
      .Field(VESK_MEMBER(C, LeftDoor))
      .Field(VESK_MEMBER(C, RightDoor))
      .Hidden(VESK_MEMBER(C, RightDoorStartPosition))
      .Hidden(VESK_MEMBER(C, LeftDoorStartPosition))
      .Hidden(VESK_MEMBER(C, rightDoorOpenedPosition))
      .Hidden(VESK_MEMBER(C, leftDoorOpenedPosition))
      .Hidden(VESK_MEMBER(C, player));
}

void SciFiDoor::Start() {
  Transform* right = RightDoor;
  Transform* left = LeftDoor;
  if (right) RightDoorStartPosition = right->position();
  if (left) LeftDoorStartPosition = left->position();
  player = FindObjectOfType<ThirdPersonController>();
  // A leaf at x = 1 whose right axis is +x opens at x = 3 when DoorMovementLenght is 2.
  if (right) rightDoorOpenedPosition = right->position() + right->right() * DoorMovementLenght;
  if (left) leftDoorOpenedPosition = left->position() - left->right() * DoorMovementLenght;
}

void SciFiDoor::Update() {
  ThirdPersonController* pl = player;
  Transform* right = RightDoor;
  Transform* left = LeftDoor;
  if (!pl || !right || !left) return;
  // The share of the remaining gap covered this frame. At DoorSpeed 8 a 0.02 s frame covers 0.16
  // of it; a 0.5 s frame would give 4, and the cap at 1 makes it land on the target.
  const float t = std::min(DoorSpeed * Time::deltaTime(), 1.0f);
  const float d = Vector3::Distance(pl->transform()->position(), transform()->position());
  if (d < PlayerDistanceToOpen) {
    left->SetPosition(Vector3::Lerp(left->position(), leftDoorOpenedPosition, t));
    right->SetPosition(Vector3::Lerp(right->position(), rightDoorOpenedPosition, t));
  } else if (left->position() != LeftDoorStartPosition && right->position() != RightDoorStartPosition) {
    // A closed door stays still: only the distance test is paid.
    left->SetPosition(Vector3::Lerp(left->position(), LeftDoorStartPosition, t));
    right->SetPosition(Vector3::Lerp(right->position(), RightDoorStartPosition, t));
  }
}

}  // namespace vesk
