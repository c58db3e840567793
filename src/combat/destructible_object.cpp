#include "combat/destructible_object.h"

#include <algorithm>
#include <coroutine>
#include <string>
#include <vector>

#include "camera/cam_pivot_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/play_tally.h"
#include "platform/core/register.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "player/third_person_controller.h"

namespace vesk {

namespace {
constexpr const char* kBulletTag = "Bullet";
// A body hitting faster than this breaks the object, whatever it is.
constexpr float kBreakingSpeed = 5;
// The intact object goes the moment after its broken version appears.
constexpr float kIntactObjectLinger = 0.01f;
constexpr float kSlowMotionScale = 0.1f;
constexpr float kSlowMotionSeconds = 5;

bool IsBullet(const Collider* c) {
  return c && c->gameObject()->CompareTag(kBulletTag);
}
}  // namespace

VESK_REGISTER(DestructibleObject)

void DestructibleObject::Reflect(TypeBuilder<DestructibleObject>& t) {
  t.Purpose("A breakable object: a bullet or a punch swaps it for its fractured version.");
  using C = DestructibleObject;
  t.Field(VESK_MEMBER(C, FracturedObject))
      .Field(VESK_MEMBER(C, PositionOffset))
      .Field(VESK_MEMBER(C, TimeToDestroy))
      .Unit("seconds")
      .Hidden(VESK_MEMBER(C, IsFractured))
      .Field(VESK_MEMBER(C, DoSlowmotionWhenDestroy))
      .Field(VESK_MEMBER(C, DoSlowmotionWhenPlayerIsJumping));
}

void DestructibleObject::OnTriggerEnter(Collider* other) {
  if (IsBullet(other)) StartCoroutine(DestroyObject());
}

void DestructibleObject::FixedUpdate() {
  Rigidbody* body = GetComponent<Rigidbody>();
  velocityBeforeStep_ = body ? body->velocity() : Vector3();
}

void DestructibleObject::OnCollisionEnter(const Collision& collision) {
  if (IsBullet(collision.collider)) StartCoroutine(DestroyObject());
  // The other body's own speed counts, not the speed of the two together. It
  // is taken as the body came in as well as after the step: a body that stops
  // dead on the object (a barrel dropped on a crate) hit it at its speed
  // before the step, though it rests after it.
  if (!collision.rigidbody) return;
  const Vector3 cameIn = velocityBeforeStep_ - collision.relativeVelocity;
  const float speed = std::max(collision.rigidbody->velocity().magnitude(), cameIn.magnitude());
  if (speed > kBreakingSpeed) StartCoroutine(DestroyObject());
}

void DestructibleObject::OnCollisionStay(const Collision& collision) {
  if (IsBullet(collision.collider)) StartCoroutine(DestroyObject());
}

Routine DestructibleObject::DestroyObject() {
  if (!IsFractured) {
    if (GameObject* broken = FracturedObject) {
      GameObject* copy =
          Instantiate(broken, transform()->position() + PositionOffset, transform()->rotation());
      Destroy(gameObject(), kIntactObjectLinger);
      if (copy) Destroy(copy, TimeToDestroy);
      IsFractured = true;
      if (PlayTally* tally = PlayTally::Current()) ++tally->objectsBroken;
    } else {
      Log::Warning("There is no 'Fractured Object' linked in " + gameObject()->name());
    }
    CamPivotController* rig = FindObjectOfType<CamPivotController>();
    if (rig && DoSlowmotionWhenDestroy) rig->DoSlowMotion(kSlowMotionScale, kSlowMotionSeconds);
    if (rig && DoSlowmotionWhenPlayerIsJumping) {
      ThirdPersonController* player = FindObjectOfType<ThirdPersonController>();
      if (player && player->IsJumping) rig->DoSlowMotion(kSlowMotionScale, kSlowMotionSeconds);
    }
  }
  co_await WaitForEndOfFrame();
}

}  // namespace vesk
