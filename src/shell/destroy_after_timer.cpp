/*
 * Start launches the coroutine Dest, which waits and then deactivates the object. The delay is a
 * constant here, not scene data.
 */
#include "shell/destroy_after_timer.h"

#include <coroutine>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/register.h"

namespace vesk {

namespace {
// The purpose text in Reflect also says 4 s, so change both together.
constexpr float kSecondsToDeactivate = 4;
}  // namespace

VESK_REGISTER(DestroyAfterTimer)

void DestroyAfterTimer::Reflect(TypeBuilder<DestroyAfterTimer>& t) {
  t.Purpose(
      "Deactivates its object 4 s of game time after it starts; the object stays in the scene, inactive.");
}

void DestroyAfterTimer::Start() {
  StartCoroutine(Dest());
}

Routine DestroyAfterTimer::Dest() {
  co_await WaitForSeconds(kSecondsToDeactivate);
  gameObject()->SetActive(false);
}

}  // namespace vesk
